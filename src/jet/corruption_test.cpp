// Damaged copies of every test file: each must open and read to the end, or fail with a
// jet::Error; never crash, hang or read outside the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "jet/database.h"
#include "jet/test_files.h"

namespace jet {
namespace {

using testing::BorrowedSource;

// Opens and reads every value of every table (system tables too); returns false if a
// jet::Error stopped it.
bool ReadEverything(const std::uint8_t* data, std::size_t size) {
  try {
    auto db = Database::Open(std::make_unique<BorrowedSource>(data, size), "password");
    std::vector<std::string> names = db->TableNames();
    names.push_back("MSysObjects");
    for (const std::string& name : names) {
      try {
        auto table = db->OpenTable(name);
        auto rows = table->Rows();
        std::vector<std::uint64_t> positions;
        while (rows->Next()) {
          for (std::size_t i = 0; i < table->columns().size(); ++i) {
            rows->Check(i);
            // A value that passed its check must decode: query results rely on it.
            try {
              rows->Get(i);
            } catch (const Error& e) {
              ADD_FAILURE() << name << " column " << i << " passed its check, then: " << e.what();
            }
          }
          positions.push_back(rows->Position());
        }
        // Row facts (gathered when asked for twice) come from the same rows, or there are none.
        (void)table->Facts();
        if (const auto facts = table->Facts()) {
          EXPECT_EQ(facts->positions, positions) << name;
        }
        // Every row read once can be read again from where it was.
        for (std::uint64_t position : positions) {
          try {
            rows->Seek(position);
            for (std::size_t i = 0; i < table->columns().size(); ++i) rows->Get(i);
          } catch (const Error& e) {
            ADD_FAILURE() << name << ": a row read before fails when returned to: " << e.what();
          }
        }
      } catch (const NotFoundError&) {
      }
    }
    return true;
  } catch (const Error&) {
    return false;
  }
}

std::vector<std::string> AllTestFiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(testing::TestFile(""))) {
    if (entry.path().extension() == ".mdb") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CorruptionTest, TruncatedFilesFailCleanly) {
  SKIP_WITHOUT_TEST_FILES();
  for (const std::string& name : AllTestFiles()) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> bytes = testing::ReadTestFile(name);
    const std::size_t page = bytes[0x14] == 0 ? 2048 : 4096;
    ASSERT_TRUE(ReadEverything(bytes.data(), bytes.size()));
    const std::size_t cuts[] = {0, 1, 100, 0x97, page - 1, page, 2 * page, 3 * page - 7, 3 * page,
                                4 * page, bytes.size() / 2, bytes.size() - page, bytes.size() - 1};
    for (std::size_t cut : cuts) {
      if (cut >= bytes.size()) continue;
      // A copy of exactly `cut` bytes, so reading past it is caught by sanitizers too.
      std::vector<std::uint8_t> head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
      ReadEverything(head.data(), head.size());
    }
  }
}

TEST(CorruptionTest, FlippedBitsFailCleanly) {
  SKIP_WITHOUT_TEST_FILES();
  std::mt19937 random(20261222);
  for (const std::string& name : AllTestFiles()) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> bytes = testing::ReadTestFile(name);
    const std::size_t page = bytes[0x14] == 0 ? 2048 : 4096;
    // Most damage where the structures are: the header, the catalog and the first pages.
    const std::size_t hot = std::min(bytes.size(), 16 * page);
    for (int attempt = 0; attempt < 300; ++attempt) {
      std::size_t limit = attempt % 3 == 0 ? bytes.size() : attempt % 3 == 1 ? hot : std::min(hot, 3 * page);
      std::size_t at = random() % limit;
      std::uint8_t flip = static_cast<std::uint8_t>(1u << (random() % 8));
      bytes[at] ^= flip;
      ReadEverything(bytes.data(), bytes.size());
      bytes[at] ^= flip;
    }
  }
}

}  // namespace
}  // namespace jet
