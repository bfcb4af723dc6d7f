/*
 * Writes databases with DatabaseWriter into temporary files and reads them back, to check the
 * values, limits and file handling a caller relies on. Two readers serve as judges: the
 * command-line mdbtools, which shares no code with the writer, and the project's own Database.
 * Checks through mdbtools are skipped where it is not installed, so the tests using both run their
 * own reader first. Files are read after Finish, which puts the result in place under its final
 * name.
 */
#include "jet/writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "jet/database.h"
#include "testing/mdbtools.h"
#include "testing/test_files.h"

namespace jet {
namespace {

namespace fs = std::filesystem;
using testing_support::ExportLines;
using testing_support::ReadAll;
using testing_support::RunMdbTool;

fs::path TempPath(const std::string& name) { return testing_support::TempTestPath(name); }

// Covers extreme values, nulls and automatic numbering, with the exported CSV as the expected
// result. The four keys come out as 1, 2, 10 and 11.
TEST(DatabaseWriter, EveryTypeNullsAndCyrillicReadBackByMdbtools) {
  const fs::path file = TempPath("types.mdb");
  {
    // The inner scope destroys the writer before another program opens the file.
    DatabaseWriter w(file.string());
    w.BeginTable("Типы", {{"Key", ColumnType::kLongInteger, 0, true},
                          {"Город", ColumnType::kText, 50},
                          {"Примечание", ColumnType::kMemo},
                          {"Флаг", ColumnType::kBoolean},
                          {"Байт", ColumnType::kByte},
                          {"Целое", ColumnType::kInteger},
                          {"Длинное", ColumnType::kLongInteger},
                          {"Дробное", ColumnType::kDouble},
                          {"Деньги", ColumnType::kCurrency},
                          {"Дата", ColumnType::kDateTime}});
    // The least 32-bit value is written as a difference because 2147483648 does not fit an int.
    // Currency counts ten-thousandths, so -123456 exports as -12.3456; day 45000.75 is 2023-03-15
    // at 18:00.
    w.AddRow({Null{}, std::string("Ёлкино"), std::string("ёж"), true, std::int64_t{255},
              std::int64_t{-32768}, std::int64_t{-2147483647 - 1}, 2.5, Currency{-123456},
              DateTime{45000.75}});
    // The Yes/No column gets false rather than null, which the writer rejects for that type. The
    // null key asks for the next number.
    w.AddRow({Null{}, Null{}, Null{}, false, Null{}, Null{}, Null{}, Null{}, Null{}, Null{}});
    // An explicit key is kept and the numbering goes on above it.
    w.AddRow({std::int64_t{10}, std::string(""), std::string(5000, 'z'), false, std::int64_t{0},
              std::int64_t{32767}, std::int64_t{2147483647}, -0.125, Currency{0}, DateTime{1.5}});
    // The quotes and the comma test the text through CSV escaping, where a quote inside a field is
    // doubled.
    w.AddRow({Null{}, std::string("Quote \" comma ,"), std::string(300, 'm'), true, std::int64_t{1},
              std::int64_t{1}, std::int64_t{1}, 1e300, Currency{1}, DateTime{36526}});
    w.Finish();
  }
  auto tables = RunMdbTool("mdb-tables -1 '" + file.string() + "'");
  if (!tables) GTEST_SKIP() << "mdbtools not installed";
  EXPECT_EQ(*tables, "Типы\n");
  auto csv = ExportLines(file, "Типы");
  // The null text in row 2 and the empty string in row 10 both export as a bare field, so this
  // test cannot tell them apart; OurReaderReadsBackEveryValue does.
  const std::vector<std::string> expected = {
      "Key,Город,Примечание,Флаг,Байт,Целое,Длинное,Дробное,Деньги,Дата",
      "1,\"Ёлкино\",\"ёж\",1,255,-32768,-2147483648,2.5,-12.3456,\"2023-03-15 18:00:00\"",
      "2,,,0,,,,,,",
      "10,,\"" + std::string(5000, 'z') +
          "\",0,0,32767,2147483647,-0.125,0.0000,"
          "\"1899-12-31 12:00:00\"",
      "11,\"Quote \"\" comma ,\",\"" + std::string(300, 'm') +
          "\",1,1,1,1,1e+300,0.0001,\"2000-01-01 00:00:00\"",
  };
  EXPECT_EQ(*csv, expected);
}

// Enough rows for several thousand pages: the usage maps need their reference form and
// memo values spread over many LVAL pages.
TEST(DatabaseWriter, LargeTableKeepsEveryRow) {
  const fs::path file = TempPath("large.mdb");
  constexpr int kRows = 120000;
  {
    DatabaseWriter w(file.string());
    // A small table written first shows, when it is exported at the end, that the large one after
    // it did not disturb its pages.
    w.BeginTable("Small", {{"A", ColumnType::kText, 10}});
    w.AddRow({std::string("a")});
    w.BeginTable("Table2", {{"Код1", ColumnType::kLongInteger, 0, true},
                            {"Оператор", ColumnType::kText, 255},
                            {"Номер1", ColumnType::kLongInteger},
                            {"Заметка", ColumnType::kMemo}});
    // One row in 1000 has a memo, which makes 120 of them with 2000 characters each; the other
    // rows hold null.
    for (int i = 0; i < kRows; ++i) {
      w.AddRow({Null{}, std::string("ПАО \"Оператор\" ") + std::to_string(i % 97), std::int64_t{i},
                i % 1000 == 0 ? Value{std::string(2000, 'x')} : Value{Null{}}});
    }
    w.Finish();
  }
  {
    // The lower-case name must find "Table2". The result of Open is a temporary, so the table has
    // to keep whatever it needs from the database itself.
    auto table = Database::Open(file.string())->OpenTable("table2");
    auto cursor = table->Rows();
    std::int64_t n = 0;
    while (cursor->Next()) {
      // Column 2 holds the loop counter of the write, so a lost, repeated or reordered row shows
      // up at its own position.
      ASSERT_EQ(cursor->Get(2), Value{n}) << "row " << n;
      ++n;
    }
    EXPECT_EQ(n, kRows);
  }
  auto csv = ExportLines(file, "Table2");
  if (!csv) GTEST_SKIP() << "mdbtools not installed";
  const std::vector<std::string>& lines = *csv;
  // The extra line is the CSV header, which also puts row n at lines[n].
  ASSERT_EQ(lines.size(), kRows + 1u);
  EXPECT_EQ(lines[1], "1,\"ПАО \"\"Оператор\"\" 0\",0,\"" + std::string(2000, 'x') + "\"");
  // The last row has i = 119999: its key is 120000, 119999 % 97 is 10, and its memo is null
  // because 119999 is no multiple of 1000.
  EXPECT_EQ(lines[kRows], "120000,\"ПАО \"\"Оператор\"\" 10\",119999,");
  EXPECT_EQ(*ExportLines(file, "Small"), (std::vector<std::string>{"A", "\"a\""}));
}

// Our own reader gets back exactly what was written, for every type the writer takes,
// long values of each storage kind, Latin, Cyrillic and characters beyond the BMP.
TEST(DatabaseWriter, OurReaderReadsBackEveryValue) {
  const fs::path file = TempPath("проверка.mdb");
  // Sixteen different bytes, so that any swap in the stored byte order is noticed.
  const Guid guid{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
  std::string cyrillic_memo;
  // 6000 letters are more than a 4096-byte page holds, even at one byte a letter, so the value
  // must be split.
  for (int i = 0; i < 3000; ++i) cyrillic_memo += "Ёж";
  const std::vector<ColumnDef> columns = {
      {"Код1", ColumnType::kLongInteger, 0, true},
      {"B", ColumnType::kBoolean},
      {"U8", ColumnType::kByte},
      {"I16", ColumnType::kInteger},
      {"I32", ColumnType::kLongInteger},
      {"Money", ColumnType::kCurrency},
      {"F", ColumnType::kSingle},
      {"D", ColumnType::kDouble},
      {"When", ColumnType::kDateTime},
      {"Text", ColumnType::kText, 20},
      {"Memo", ColumnType::kMemo},
      {"Bin", ColumnType::kBinary, 8},
      {"Ole", ColumnType::kOle},
      {"G", ColumnType::kGuid},
  };
  // Serves as both input and expected result. The keys must run 1, 2, 3, 4, since the writer
  // numbers the rows itself. Empty strings and empty Bytes sit beside a row of nulls to show that
  // the two read back as different values, and Bytes(8, 0xFF) fills its column exactly.
  const std::vector<std::vector<Value>> rows = {
      {std::int64_t{1}, true, std::int64_t{200}, std::int64_t{-2}, std::int64_t{123456789},
       Currency{-5}, 1.5f, -2.25, DateTime{45292.5}, std::string("Abc"), std::string("short"),
       Bytes{0, 1, 2}, Bytes(10000, 0xAB), guid},
      {std::int64_t{2}, false, Null{}, Null{}, Null{}, Null{}, Null{}, Null{}, Null{}, Null{},
       Null{}, Null{}, Null{}, Null{}},
      {std::int64_t{3}, true, std::int64_t{0}, std::int64_t{0}, std::int64_t{0}, Currency{0}, 0.0f,
       0.0, DateTime{0}, std::string(""), cyrillic_memo, Bytes{}, Bytes(100, 1), Guid{}},
      {std::int64_t{4}, false, std::int64_t{1}, std::int64_t{1}, std::int64_t{1}, Currency{1}, 1.0f,
       1.0, DateTime{1}, std::string("Ёлка ð²"), std::string(3000, 'q'), Bytes(8, 0xFF),
       Bytes{}, guid},
  };
  {
    DatabaseWriter w(testing_support::Utf8Path(file), {.password = "Пароль"});
    w.BeginTable("Всё", columns);
    // Each row is copied, because the key is blanked for the writer while `rows` must keep the
    // expected one.
    for (auto row : rows) {
      row[0] = Null{};  // numbered by the writer
      w.AddRow(row);
    }
    w.Finish();
  }
  // Differs from the real password in the case of one letter, so passwords must be compared
  // case-sensitively.
  EXPECT_THROW(Database::Open(testing_support::Utf8Path(file), "пароль"), PasswordError);
  auto db = Database::Open(testing_support::Utf8Path(file), "Пароль");
  // Just the user's table is expected; the names of system tables must not appear.
  EXPECT_EQ(db->TableNames(), std::vector<std::string>{"Всё"});
  auto table = db->OpenTable("Всё");
  ASSERT_EQ(table->columns().size(), columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(table->columns()[i].name, columns[i].name);
    EXPECT_EQ(table->columns()[i].type, columns[i].type);
  }
  EXPECT_TRUE(table->columns()[0].autonumber);
  EXPECT_EQ(table->row_count_hint(), rows.size());
  EXPECT_EQ(ReadAll(*table), rows);
}

// A definition longer than a page continues on further pages, and a catalog and usage maps
// for many tables fill several pages each.
TEST(DatabaseWriter, WideTableAndManyTables) {
  const fs::path file = TempPath("wide.mdb");
  std::vector<ColumnDef> columns;
  std::vector<Value> row;
  // The names alone take 5490 characters, or 10980 bytes in UCS-2, which is more than two
  // 4096-byte pages before any descriptor is counted. Every third column is a memo, 67 in all, and
  // each adds its own usage maps. The length 10 matters to the text columns alone.
  for (int i = 0; i < 200; ++i) {
    columns.push_back({"Столбец с длинным именем " + std::to_string(i),
                       i % 3 == 0 ? ColumnType::kMemo : ColumnType::kText, 10});
    row.push_back(std::string("v") + std::to_string(i));
  }
  {
    DatabaseWriter w(file.string());
    w.BeginTable("Wide", columns);
    w.AddRow(row);
    for (int t = 0; t < 150; ++t) {
      std::string name = "T";  // built up: "T" + to_string trips a false -Wrestrict in g++ 12
      name += std::to_string(t);
      w.BeginTable(name, {{"A", ColumnType::kLongInteger}});
      w.AddRow({std::int64_t{t}});
    }
    w.Finish();
  }
  auto db = Database::Open(file.string());
  // "Wide" and the 150 tables T0 to T149.
  ASSERT_EQ(db->TableNames().size(), 151u);
  EXPECT_EQ(ReadAll(*db->OpenTable("Wide")), std::vector<std::vector<Value>>{row});
  EXPECT_EQ(ReadAll(*db->OpenTable("T149")),
            std::vector<std::vector<Value>>{{Value{std::int64_t{149}}}});
  auto csv = ExportLines(file, "Wide");
  if (!csv) GTEST_SKIP() << "mdbtools not installed";
  ASSERT_EQ(csv->size(), 2u);
  // Three quoted two-character values and two commas make 14 characters.
  EXPECT_EQ((*csv)[1].substr(0, 14), "\"v0\",\"v1\",\"v2\"");
}

// One writer goes through all the rejected calls, so the test also shows that a failed call leaves
// it usable.
TEST(DatabaseWriter, RejectsBadValuesAndKeepsGoing) {
  const fs::path file = TempPath("rejects.mdb");
  DatabaseWriter w(file.string());
  EXPECT_THROW(w.BeginTable("MSysMine", {{"A", ColumnType::kText}}), Error);
  EXPECT_THROW(w.BeginTable("Bad.Name", {{"A", ColumnType::kText}}), Error);
  // The two names differ in case alone. The failed attempts here must not reserve "T", which is
  // created further down.
  EXPECT_THROW(w.BeginTable("T", {{"A", ColumnType::kText}, {"a", ColumnType::kLongInteger}}),
               Error);
  EXPECT_THROW(w.BeginTable("T", {{"A", ColumnType::kText, 0, true}}), Error);
  // Names equal as the reader compares them are duplicates; a name whose first four bytes
  // cut a letter is no system name.
  EXPECT_THROW(w.BeginTable("Łódź", {{"ΣΟΦΙΑ", ColumnType::kText}, {"σοφια", ColumnType::kText}}),
               Error);
  // The first letter takes one byte and the second two, so the fourth byte is half of the third
  // letter.
  w.BeginTable("aМир", {{"A", ColumnType::kText}});
  EXPECT_THROW(w.BeginTable("AмИР", {{"A", ColumnType::kText}}), Error);
  w.BeginTable(
      "T", {{"Name", ColumnType::kText, 3}, {"N", ColumnType::kByte}, {"F", ColumnType::kBoolean}});
  // This failure must leave "T" as the table that receives rows, as the AddRow calls below go
  // there.
  EXPECT_THROW(w.BeginTable("t", {{"A", ColumnType::kText}}), Error);
  // Apart from the short last row, each has a single wrong value among valid ones, so the
  // exception can be put down to that value.
  const std::vector<std::vector<Value>> bad = {
      {std::string("four"), std::int64_t{1}, true},  // longer than the column
      {std::string("\xff"), std::int64_t{1}, true},  // not UTF-8
      {std::string("ok"), std::int64_t{256}, true},  // out of range
      {std::string("ok"), 1.0, true},                // wrong kind
      {std::string("ok"), std::int64_t{1}, Null{}},  // Yes/No never null
      {std::string("ok"), std::int64_t{1}},          // too few values
  };
  for (const auto& row : bad) EXPECT_THROW(w.AddRow(row), Error);
  // "abc" fills the three-character column exactly, the longest value it takes.
  w.AddRow({std::string("abc"), std::int64_t{7}, true});
  w.Finish();
  auto csv = ExportLines(file, "T");
  if (!csv) GTEST_SKIP() << "mdbtools not installed";
  // A single data row proves that the rejected ones left nothing behind, not even the values that
  // came before the bad one.
  EXPECT_EQ(*csv, (std::vector<std::string>{"Name,N,F", "\"abc\",7,1"}));
}

// Until Finish, output goes to a ".partial" file beside the target. Destroying the writer early
// must remove that file and leave the target's content as it was.
TEST(DatabaseWriter, UnfinishedWriterLeavesTheOldFileAlone) {
  const fs::path file = TempPath("unfinished.mdb");
  { std::ofstream(file) << "old"; }
  {
    DatabaseWriter w(file.string());
    w.BeginTable("T", {{"A", ColumnType::kText}});
    w.AddRow({std::string("x")});
  }
  std::string content;
  std::getline(std::ifstream(file) >> std::ws, content);
  EXPECT_EQ(content, "old");
  EXPECT_FALSE(fs::exists(file.string() + ".partial"));
  {
    DatabaseWriter w(file.string());
    w.BeginTable("T", {{"A", ColumnType::kText}});
    // Finishing now replaces the old text, also for a table without rows.
    w.Finish();
  }
  EXPECT_EQ(Database::Open(file.string())->TableNames(), std::vector<std::string>{"T"});
  // One character more than a Jet password may have; the constructor itself must throw.
  EXPECT_THROW(DatabaseWriter(file.string(), {.password = std::string(21, 'p')}), Error);
}

}  // namespace
}  // namespace jet
