// Table::PartRows: cursors over runs of a table's pages that, read in turn, are its rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "jet/database.h"
#include "testing/test_files.h"

namespace jet {
namespace {

struct Scan {
  std::vector<std::vector<Value>> rows;
  std::string error;  // the error that stopped the scan, if one did
  friend bool operator==(const Scan&, const Scan&) = default;
};

// Reads `cursor` into `scan` unless an earlier cursor stopped it.
void Continue(Scan& scan, RowCursor& cursor, std::size_t columns) {
  if (!scan.error.empty()) return;
  try {
    while (cursor.Next()) {
      std::vector<Value> row;
      for (std::size_t i = 0; i < columns; ++i) row.push_back(cursor.Get(i));
      scan.rows.push_back(std::move(row));
    }
  } catch (const Error& e) {
    scan.error = e.what();
  }
}

std::vector<std::string> AllTestFiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(testing_support::TestFile(""))) {
    if (entry.path().extension() == ".mdb") names.push_back(entry.path().filename().string());
  }
  return names;
}

// Every table read by Rows() and by parts of 1 and of 3 pages; returns the rows read.
std::size_t ExpectPartsReadAsRows(const std::vector<std::uint8_t>& bytes) {
  std::unique_ptr<Database> db;
  try {
    db = Database::Open(MemorySource(bytes), "password");
  } catch (const Error&) {
    return 0;
  }
  std::size_t rows = 0;
  for (const std::string& name : db->TableNames()) {
    std::unique_ptr<Table> table;
    try {
      table = db->OpenTable(name);
    } catch (const Error&) {
      continue;
    }
    const std::size_t columns = table->columns().size();
    Scan whole;
    Continue(whole, *table->Rows(), columns);
    rows += whole.rows.size();
    for (std::size_t pages : {1, 3}) {
      Scan parts;
      for (const auto& part : table->PartRows(pages)) Continue(parts, *part, columns);
      EXPECT_EQ(parts, whole) << name << ", parts of " << pages << " pages";
    }
  }
  return rows;
}

TEST(PartRowsTest, PartsReadInTurnGiveTheRowsAndTheErrorOfTheTable) {
  SKIP_WITHOUT_TEST_FILES();
  std::mt19937 random(20261222);
  std::size_t rows = 0;
  for (const std::string& name : AllTestFiles()) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> bytes = testing_support::ReadTestFile(name);
    rows += ExpectPartsReadAsRows(bytes);
    // Damage past the catalog, where the rows are.
    const std::size_t page = bytes[0x14] == 0 ? 2048 : 4096;
    if (bytes.size() <= 3 * page) continue;
    for (int attempt = 0; attempt < 30; ++attempt) {
      const std::size_t at = 3 * page + random() % (bytes.size() - 3 * page);
      const auto flip = static_cast<std::uint8_t>(1u << (random() % 8));
      bytes[at] ^= flip;
      ExpectPartsReadAsRows(bytes);
      bytes[at] ^= flip;
    }
  }
  EXPECT_GT(rows, 1000u);
}

// A source that reads on first use may not be read from several threads.
class ReadOnDemand final : public FileSource {
 public:
  explicit ReadOnDemand(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  const std::uint8_t* data() const override { return bytes_.data(); }
  std::size_t size() const override { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

TEST(PartRowsTest, NoneFromASourceNotWhollyInMemory) {
  SKIP_WITHOUT_TEST_FILES();
  auto in_memory = Database::Open(MemorySource(testing_support::ReadTestFile("jet4-512rows.mdb")));
  auto on_demand = Database::Open(std::make_unique<ReadOnDemand>(testing_support::ReadTestFile("jet4-512rows.mdb")));
  const std::string name = in_memory->TableNames().at(0);
  EXPECT_GT(in_memory->OpenTable(name)->PartRows(1).size(), 1u);
  EXPECT_TRUE(on_demand->OpenTable(name)->PartRows(1).empty());
}

}  // namespace
}  // namespace jet
