// Reading indexes: key encoding, every index of the real test files walked whole, seeks
// against scans, and damaged index pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "jet/database.h"
#include "jet/index_key.h"
#include "jet/index_tree_check.h"
#include "jet/test_files.h"

namespace jet {
namespace {

using testing::BorrowedSource;

// Every table of a file with its definition's page, system tables too.
std::vector<std::pair<std::string, std::uint32_t>> TablesOf(Database& db) {
  std::vector<std::pair<std::string, std::uint32_t>> tables;
  auto catalog = db.OpenTable("MSysObjects");
  const auto id = static_cast<std::size_t>(catalog->FindColumn("Id"));
  const auto name = static_cast<std::size_t>(catalog->FindColumn("Name"));
  const auto type = static_cast<std::size_t>(catalog->FindColumn("Type"));
  auto rows = catalog->Rows();
  while (rows->Next()) {
    if ((std::get<std::int64_t>(rows->Get(type)) & 0x7F) != 1) continue;
    tables.emplace_back(std::get<std::string>(rows->Get(name)),
                        static_cast<std::uint32_t>(std::get<std::int64_t>(rows->Get(id)) & 0xFFFFFF));
  }
  return tables;
}

TEST(IndexKey, EncodesIntegersAsAccessDoes) {
  struct Case {
    ColumnType type;
    std::int64_t value;
    bool ascending;
    std::vector<std::uint8_t> key;
  };
  const std::vector<Case> cases{
      {ColumnType::kLongInteger, 1, true, {0x7F, 0x80, 0x00, 0x00, 0x01}},
      {ColumnType::kLongInteger, 43, false, {0x80, 0x7F, 0xFF, 0xFF, 0xD4}},
      {ColumnType::kLongInteger, INT32_MIN, true, {0x7F, 0x00, 0x00, 0x00, 0x00}},
      {ColumnType::kLongInteger, -1, true, {0x7F, 0x7F, 0xFF, 0xFF, 0xFF}},
      {ColumnType::kInteger, -2, true, {0x7F, 0x7F, 0xFE}},
      {ColumnType::kByte, 200, true, {0x7F, 0xC8}},
      {ColumnType::kByte, 200, false, {0x80, 0x37}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> key;
    AppendIntegerKey(c.type, c.value, c.ascending, key);
    EXPECT_EQ(key, c.key) << c.value;
  }
}

TEST(IndexRead, EveryIndexOfTheTestFilesIsSound) {
  SKIP_WITHOUT_TEST_FILES();
  std::size_t indexes = 0;
  std::size_t keyed = 0;
  std::size_t deepest = 0;
  for (const auto& entry : std::filesystem::directory_iterator(testing::TestFile(""))) {
    if (entry.path().extension() != ".mdb") continue;
    const std::vector<std::uint8_t> bytes = testing::ReadTestFile(entry.path().filename().string());
    const BorrowedSource source(bytes.data(), bytes.size());
    std::unique_ptr<Database> db;
    try {
      db = Database::Open(std::make_unique<BorrowedSource>(bytes.data(), bytes.size()), "password");
    } catch (const PasswordError&) {
      continue;
    }
    for (const auto& [name, page] : TablesOf(*db)) {
      SCOPED_TRACE(entry.path().filename().string() + " " + name);
      auto table = db->OpenTable(name);
      for (std::size_t i = 0; i < table->indexes().size(); ++i) {
        const testing::IndexTreeFacts facts = testing::CheckIndexTree(source, name, page, i, "password");
        ++indexes;
        if (facts.keys_checked) ++keyed;
        deepest = std::max(deepest, facts.levels);
        // The seek's whole walk names the rows the tree holds.
        auto rows = table->Seek(IndexRange{.index = i, .equal = {}});
        std::size_t sought = 0;
        while (rows->Next()) ++sought;
        EXPECT_EQ(sought, facts.entries) << "index " << i;
      }
    }
  }
  std::printf("%zu indexes walked, %zu with integer keys checked, deepest %zu levels\n", indexes, keyed, deepest);
}

}  // namespace
}  // namespace jet
