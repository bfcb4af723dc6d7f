// Reading indexes: key encoding, every index of the real test files walked whole, seeks
// against scans, and damaged index pages.
#include <gtest/gtest.h>

#pragma GCC diagnostic ignored \
    "-Wmissing-field-initializers"  // designated initializers leave the rest default

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "jet/database.h"
#include "jet/index_key.h"
#include "testing/index_tree_check.h"
#include "testing/test_files.h"

namespace jet {
namespace {

using testing_support::BorrowedSource;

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

struct WalkSummary {
  std::size_t indexes = 0;
  std::size_t keyed = 0;  // with every key checked against its row
  std::size_t deepest = 0;
  std::size_t every_first = 0;  // sought under each value of an integer first column too
};

// The entries of the index under each value of its ascending integer first column in turn:
// the nulls, then from one above the last value on, the entries of the next.
std::size_t EntriesUnderEachLeadingValue(IndexCursor& cursor, std::size_t index) {
  std::size_t entries = 0;
  cursor.Aim({.index = index, .equal = {std::nullopt}});
  while (cursor.Next()) ++entries;
  for (std::int64_t from = INT64_MIN;;) {
    cursor.Aim({.index = index, .low = from});
    if (!cursor.Next()) return entries;
    const std::optional<std::int64_t> value = cursor.LeadingValue();
    if (!value || *value < from) {
      ADD_FAILURE() << "a value out of order";
      return entries;
    }
    cursor.Aim({.index = index, .equal = {value}});
    while (cursor.Next()) ++entries;
    from = *value + 1;
  }
}

// Walks every index of every table of the file whole, and seeks through each whole.
void CheckEveryIndex(const std::string& path, WalkSummary& summary) {
  SCOPED_TRACE(path);
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  const BorrowedSource source(bytes.data(), bytes.size());
  const std::unique_ptr<Database> db = testing_support::OpenTestBytes(bytes);
  if (!db) return;
  for (const auto& [name, page] : testing_support::TablesOf(*db)) {
    SCOPED_TRACE(name);
    auto table = db->OpenTable(name);
    for (std::size_t i = 0; i < table->indexes().size(); ++i) {
      const testing_support::IndexTreeFacts facts =
          testing_support::CheckIndexTree(source, name, page, i, "password");
      ++summary.indexes;
      if (facts.keys_checked) ++summary.keyed;
      summary.deepest = std::max(summary.deepest, facts.levels);
      auto rows = table->Seek(IndexRange{.index = i});
      std::size_t sought = 0;
      while (rows->Next()) ++sought;
      EXPECT_EQ(sought, facts.entries) << "index " << i;
      // Under each value of an integer first column in turn, every entry too.
      const std::vector<IndexColumn>& columns = table->indexes()[i].columns;
      if (!columns.empty() && columns[0].ascending &&
          IsIntegerType(table->columns()[columns[0].column].type)) {
        EXPECT_EQ(EntriesUnderEachLeadingValue(*rows, i), facts.entries)
            << "index " << i << " under each first value";
        ++summary.every_first;
      }
    }
  }
}

TEST(IndexRead, EveryIndexOfTheTestFilesIsSound) {
  SKIP_WITHOUT_TEST_FILES();
  WalkSummary summary;
  for (const auto& entry : std::filesystem::directory_iterator(testing_support::TestFile(""))) {
    if (entry.path().extension() == ".mdb") CheckEveryIndex(entry.path().string(), summary);
  }
  RecordProperty("indexes", std::to_string(summary.indexes));
  RecordProperty("keyed", std::to_string(summary.keyed));
  RecordProperty("every_first", std::to_string(summary.every_first));
  RecordProperty("deepest", std::to_string(summary.deepest));
}

// The databases the build writes: the demo one, and the full reference database (when the
// registry files are beside the tree). KALDORA_INDEX_CHECK_FILES may name more, colon-separated.
TEST(IndexRead, EveryIndexOfTheBuiltDatabasesIsSound) {
  std::vector<std::string> files{std::string(KALDORA_BINARY_DIR) + "/demo/codes.mdb",
                                 std::string(KALDORA_BINARY_DIR) + "/reference/codes.mdb"};
  if (const char* more = std::getenv("KALDORA_INDEX_CHECK_FILES")) {
    const std::string list = more;
    for (std::size_t start = 0; start < list.size();) {
      const std::size_t end = std::min(list.find(':', start), list.size());
      if (end > start) files.push_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
  WalkSummary summary;
  for (const std::string& file : files) {
    if (std::filesystem::exists(file)) CheckEveryIndex(file, summary);
  }
  if (summary.indexes == 0) GTEST_SKIP() << "no database built yet";
  RecordProperty("indexes", std::to_string(summary.indexes));
  RecordProperty("deepest", std::to_string(summary.deepest));
}

}  // namespace
}  // namespace jet
