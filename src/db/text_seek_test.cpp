// Seeks on a text prefix (LIKE 'text%' through an index led by the column) find the rows a
// scan finds, in the scan's order: on the text indexes of the test files here, and on the
// written ones in lookup/indexed_lookup_test.cpp.
#include <gtest/gtest.h>

#include "db/index_plan.h"
#include "db/query.h"
#include "jet/header.h"
#include "jet/index_text_key.h"
#include "jet/pages.h"
#include "jet/table_def.h"
#include "testing/test_files.h"
#include "core/utf8.h"
#include "core/case_folding.h"

namespace db {
namespace {

// Every field of every record of `where` over `table`, as displayed.
std::vector<std::string> Records(const jet::Database& database, const std::string& table, const std::string& where,
                                 const std::string& pattern) {
  Query q;
  q.SetText({"SELECT * FROM [" + table + "] WHERE " + where});
  q.SetParameter("p", pattern);
  q.Open(database);
  std::vector<std::string> records;
  for (std::size_t r = 0; r < q.record_count(); ++r) {
    std::string record;
    for (std::size_t f = 0; f < q.fields().size(); ++f) record += q.DisplayText(r, f) + "|";
    records.push_back(record);
  }
  return records;
}

// A pattern for the texts that begin with `prefix`, its wildcards taken literally.
std::string PrefixPattern(const std::string& prefix) {
  std::string pattern;
  for (const char c : prefix) {
    if (c == '%' || c == '_' || c == '#' || c == '[') {
      pattern += std::string("[") + c + "]";
    } else {
      pattern += c;
    }
  }
  return pattern + "%";
}

std::string AsciiUpper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

struct Tally {
  std::size_t cases = 0;
  std::size_t sought = 0;
  std::size_t rows = 0;
};

// Each prefix over `column` of `table` through a seek and through a scan (an OR, which no
// seek serves): the same records in the same order.
void SeekAgainstScan(const jet::Database& database, const std::string& table, const std::string& column,
                     const std::vector<std::string>& prefixes, Tally& tally) {
  const auto t = database.OpenTable(table);
  const auto c = static_cast<std::size_t>(t->FindColumn(column));
  const std::string like = "[" + column + "] LIKE :p";
  for (const std::string& prefix : prefixes) {
    SCOPED_TRACE(table + "." + column + " LIKE '" + prefix + "%'");
    const std::string pattern = PrefixPattern(prefix);
    const bool planned = !PlanIndexSeek(*t, {}, {{c, prefix}}).empty();
    EXPECT_EQ(planned, !jet::TextSeekPrefix(prefix).empty());
    const std::vector<std::string> sought = Records(database, table, like, pattern);
    EXPECT_EQ(sought, Records(database, table, "(" + like + ") OR (" + like + ")", pattern));
    ++tally.cases;
    tally.sought += planned ? 1 : 0;
    tally.rows += sought.size();
  }
}

// The prefixes of each value, cut after every character up to the 12th, in their own case, in
// capitals and folded, and some that no value has.
std::vector<std::string> PrefixesOf(const std::vector<std::string>& values) {
  std::vector<std::string> prefixes{"", " ", "ПАО \"МТС", "пао \"мтс", "ПАО ", "Ё", "ё", "Е", "е", "-", "'", "O'N",
                                    "a-b", "zz", "\xCE\xB1"};
  for (const std::string& value : values) {
    std::size_t pos = 0;
    for (int n = 0; n < 12 && pos < value.size(); ++n) {
      core::NextUtf8(value, pos);
      const std::string prefix = value.substr(0, pos);
      for (const std::string& p : {prefix, AsciiUpper(prefix), core::FoldCaseUtf8(prefix)}) {
        if (std::find(prefixes.begin(), prefixes.end(), p) == prefixes.end()) prefixes.push_back(p);
      }
    }
  }
  return prefixes;
}

TEST(TextSeek, FindsWhatTheScanFindsOnTheTestFiles) {
  SKIP_WITHOUT_TEST_FILES();
  Tally tally;
  std::size_t indexes = 0;
  for (const std::string& file : testing_support::AllTestFiles()) {
    std::unique_ptr<jet::Database> database;
    try {
      database = jet::Database::Open(testing_support::TestFile(file), "password");
    } catch (const jet::PasswordError&) {
      continue;
    }
    for (const std::string& table : database->TableNames()) {
      const auto t = database->OpenTable(table);
      for (const jet::Index& index : t->indexes()) {
        if (index.columns.empty() || !index.columns[0].text_keys) continue;
        ++indexes;
        const std::size_t column = index.columns[0].column;
        std::vector<std::string> values;
        auto rows = t->Rows();
        while (rows->Next()) {
          const jet::Value v = rows->Get(column);
          if (const auto* s = std::get_if<std::string>(&v)) values.push_back(*s);
        }
        SCOPED_TRACE(file);
        SeekAgainstScan(*database, table, t->columns()[column].name, PrefixesOf(values), tally);
      }
    }
  }
  EXPECT_GT(indexes, 10u);
  EXPECT_GT(tally.sought, 100u);
  EXPECT_GT(tally.rows, 100u);
  std::printf("%zu indexes, %zu prefixes, %zu sought, %zu rows\n", indexes, tally.cases, tally.sought, tally.rows);
}

// A text index whose root is no index page: the seek fails as the damaged file it is, and a
// query that does not seek still reads the rows.
TEST(TextSeek, ADamagedTextIndexFailsTheSeek) {
  SKIP_WITHOUT_TEST_FILES();
  std::vector<std::uint8_t> bytes = testing_support::ReadTestFile("jet4-index-props.mdb");
  const std::string table = "TableUnique1_temp";
  std::uint32_t root = 0;
  {
    auto database = jet::Database::Open(std::make_unique<testing_support::BorrowedSource>(bytes.data(), bytes.size()));
    auto catalog = database->OpenTable("MSysObjects");
    auto rows = catalog->Rows();
    std::uint32_t tdef = 0;
    while (rows->Next()) {
      if (rows->Get(static_cast<std::size_t>(catalog->FindColumn("Name"))) == jet::Value{table}) {
        tdef = static_cast<std::uint32_t>(
            std::get<std::int64_t>(rows->Get(static_cast<std::size_t>(catalog->FindColumn("Id")))) & 0xFFFFFF);
      }
    }
    const testing_support::BorrowedSource source(bytes.data(), bytes.size());
    const jet::Header header = jet::ReadHeader(bytes.data(), bytes.size());
    const jet::Pages pages(source, header);
    const jet::TableDef def = jet::ReadTableDef(pages, tdef, 1252);
    const auto t = database->OpenTable(table);
    ASSERT_TRUE(t->indexes().at(0).columns.at(0).text_keys);
    root = def.real_indexes.at(0).root_page;
    ASSERT_EQ(Records(*database, table, "[" + t->columns()[t->indexes()[0].columns[0].column].name + "] LIKE :p", "row%").size(), 10u);
  }
  bytes.at(std::size_t{root} * 4096) = 0x01;
  auto database = jet::Database::Open(std::make_unique<testing_support::BorrowedSource>(bytes.data(), bytes.size()));
  const auto t = database->OpenTable(table);
  const std::string like = "[" + t->columns()[t->indexes()[0].columns[0].column].name + "] LIKE :p";
  EXPECT_THROW(Records(*database, table, like, "row%"), jet::FormatError);
  EXPECT_EQ(Records(*database, table, "(" + like + ") OR (" + like + ")", "row%").size(), 10u);
  EXPECT_EQ(Records(*database, table, like, "-%").size(), 0u);  // no key codes: a scan
}

}  // namespace
}  // namespace db
