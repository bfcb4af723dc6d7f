// Text keys: every key of a text index in the Jet 4 test files, as Access wrote it, against
// our encoding of its row's values; and the prefixes a seek takes.
#include <gtest/gtest.h>

#include "jet/database.h"
#include "jet/index_key.h"
#include "jet/index_text_key.h"
#include "testing/index_tree_check.h"
#include "testing/test_files.h"

namespace jet {
namespace {

using testing_support::BorrowedSource;

// Every byte gives two digits and a space, the last one too, so an expected string must end in a
// space; with the terminating NUL that fills the four bytes of `buffer`.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  char buffer[4];
  for (const std::uint8_t b : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X ", b);
    out += buffer;
  }
  return out;
}

// Rebuilds each stored key from its row's values, column by column in index order, since a key
// over several columns is their encodings end to end.
TEST(IndexTextKey, EveryTextKeyOfTheTestFilesIsOurEncoding) {
  SKIP_WITHOUT_TEST_FILES();
  std::size_t matched = 0;
  std::vector<std::string> unencodable;
  for (const std::string& file : testing_support::AllTestFiles()) {
    const std::vector<std::uint8_t> bytes = testing_support::ReadTestFile(file);
    if (ReadHeader(bytes.data(), bytes.size()).version != Version::kJet4) continue;
    const BorrowedSource source(bytes.data(), bytes.size());
    const std::unique_ptr<Database> db = testing_support::OpenTestBytes(bytes);
    if (!db) continue;
    for (const auto& [table_name, tdef] : testing_support::TablesOf(*db)) {
      auto table = db->OpenTable(table_name);
      for (std::size_t i = 0; i < table->indexes().size(); ++i) {
        const Index& index = table->indexes()[i];
        bool text = false;
        bool other = false;  // a key column we do not encode (Replication ID)
        for (const IndexColumn& c : index.columns) {
          const ColumnType t = table->columns()[c.column].type;
          text = text || t == ColumnType::kText || t == ColumnType::kMemo;
          other = other || !(t == ColumnType::kText || t == ColumnType::kMemo || IsIntegerType(t));
        }
        // One text column is enough to take an index, but a single column of a type not encoded
        // here rules it out, as its whole key could not be rebuilt.
        if (!text || other) continue;
        const std::string where = file + " " + table_name + " index " + std::to_string(i);
        const testing_support::IndexTreeFacts facts = testing_support::CheckIndexTree(source, table_name, tdef, i, "password");
        for (const auto& [stored, values] : facts.keyed) {
          std::vector<std::uint8_t> key;
          bool known = true;
          // Stops at the first value that cannot be encoded; `key` then holds only the columns
          // before it and is not compared.
          for (std::size_t c = 0; c < values.size() && known; ++c) {
            const bool ascending = index.columns[c].ascending;
            if (IsNull(values[c])) {
              AppendNullKey(ascending, key);
            } else if (const auto* s = std::get_if<std::string>(&values[c])) {
              known = AppendTextKey(*s, ascending, key);
              if (!known) unencodable.push_back(where + ": " + *s);
            } else {
              // The filter on column types leaves only integers here; `std::get` would throw for a
              // value held as another type.
              AppendIntegerKey(table->columns()[index.columns[c].column].type, std::get<std::int64_t>(values[c]),
                               ascending, key);
            }
          }
          if (!known) continue;
          EXPECT_EQ(Hex(key), Hex(stored)) << where;
          if (key == stored) ++matched;
        }
      }
    }
  }
  // The two values with Greek and CJK letters, whose codes we do not hold.
  EXPECT_EQ(unencodable.size(), 2u) << ::testing::PrintToString(unencodable);
  // A floor on the keys compared, so that the test cannot pass by skipping nearly everything.
  EXPECT_GE(matched, 900u);
  RecordProperty("matched", std::to_string(matched));
  std::printf("text keys equal to Access's: %zu; unencodable: %zu\n", matched, unencodable.size());
}

}  // namespace
}  // namespace jet

namespace jet {
namespace {

// The byte already in `key` shows that a refusal leaves earlier columns' bytes alone and that a
// success appends after them.
TEST(IndexTextKey, UnknownCharactersAndDescendingColumnsAreUnencodable) {
  std::vector<std::uint8_t> key{0x55};
  // The first three letters have codes and the fourth has none, so the refusal comes midway
  // through the value.
  EXPECT_FALSE(AppendTextKey("Мир\xCE\xB1", true, key));
  EXPECT_FALSE(AppendTextKey("Мир", false, key));
  EXPECT_FALSE(AppendTextKey(std::string(256, 'a'), true, key));
  EXPECT_FALSE(AppendTextKey("\xC3\x86-", true, key));  // where the record goes is unknown
  EXPECT_EQ(key, std::vector<std::uint8_t>{0x55});
  ASSERT_TRUE(AppendTextKey("Ёж-1 ", true, key));
  // The final space is dropped. The extras 13 02 02 lose their trailing 02s, leaving 13. Two
  // inline characters precede the hyphen, so its place is 0x8000 | (7 + 4 * 2) = 0x800F, followed
  // by 06 82.
  EXPECT_EQ(Hex(key), "55 7F 79 36 79 38 38 01 13 01 01 01 80 0F 06 82 00 ");
}

}  // namespace
}  // namespace jet
