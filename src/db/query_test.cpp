#include "db/query.h"

#include <gtest/gtest.h>

#pragma GCC diagnostic ignored \
    "-Wmissing-field-initializers"  // designated initializers leave the rest default

#include <filesystem>
#include <functional>
#include <optional>
#include <random>

#include "jet/value_format.h"
#include "jet/writer.h"
#include "testing/test_files.h"
#include "testing/written_database.h"

namespace db {
namespace {

using jet::ColumnType;
using jet::Null;
using jet::Value;

// A small table with nulls and mixed case in both scripts.
class QueryTest : public ::testing::Test {
 protected:
  QueryTest() {
    testing_support::WrittenTable people{"People",
                                         {{"Id", ColumnType::kLongInteger, 0, true},
                                          {"Имя", ColumnType::kText, 50},
                                          {"Age", ColumnType::kInteger},
                                          {"Born", ColumnType::kDateTime},
                                          {"Score", ColumnType::kDouble}}};
    people.rows.push_back(
        {std::int64_t{1}, std::string("Анна"), std::int64_t{30}, jet::DateTime{1}, 2.5});
    people.rows.push_back({std::int64_t{2}, std::string("АНТОН"), std::int64_t{40}, Null{}, 1.0});
    people.rows.push_back({std::int64_t{3}, std::string("boris"), Null{}, Null{}, Null{}});
    people.rows.push_back({std::int64_t{4}, Null{}, std::int64_t{25}, Null{}, 3.0});
    people.rows.push_back({std::int64_t{5}, std::string(""), std::int64_t{50}, Null{}, 0.5});
    database_ = testing_support::WriteDatabase({people});
  }

  std::vector<std::int64_t> Ids(const std::string& where) { return Ids(*database_, where); }

  static std::vector<std::int64_t> Ids(const jet::Database& database, const std::string& where) {
    Query q;
    q.SetText({"SELECT Id FROM people", where.empty() ? "" : "WHERE " + where});
    q.Open(database);
    std::vector<std::int64_t> ids;
    for (std::size_t r = 0; r < q.record_count(); ++r)
      ids.push_back(std::get<std::int64_t>(q.value(r, 0)));
    return ids;
  }

  std::unique_ptr<jet::Database> database_;
};

TEST_F(QueryTest, ConditionsWithThreeValuedLogic) {
  using V = std::vector<std::int64_t>;
  struct Case {
    const char* where;
    V ids;
  };
  const Case cases[] = {
      {"", V{1, 2, 3, 4, 5}},
      {"[имя] LIKE 'ан%'", V{1, 2}},
      {"ИМЯ LIKE '%'", V{1, 2, 3, 5}},  // a null never matches, an empty text does
      {"Имя = 'анна'", V{1}},
      {"Имя <> 'анна'", V{2, 3, 5}},
      {"Имя < 'Б'", V{1, 2, 3, 5}},
      {"Age >= 30 AND Age < 50", V{1, 2}},
      {"Age = 25 OR Имя LIKE 'b%'", V{3, 4}},
      {"NOT (Age > 30)", V{1, 4}},  // NOT of a null comparison is still not true
      {"NOT Имя LIKE 'А%'", V{3, 5}},
      {"Имя NOT LIKE 'А%'", V{3, 5}},
      {"Age IS NULL", V{3}},
      {"Имя IS NOT NULL AND (Age = 30 OR Age = 50)", V{1, 5}},
      {"Score > 1", V{1, 4}},
      {"Score = 1", V{2}},
      {"Born = 1", V{1}},
      {"Age LIKE '2%'", V{4}},
      {"Age <= 30 AND Имя LIKE '%'", V{1}},
      {"Имя NOT LIKE '%' AND Id > 0", V{}},
      {"Id >= 2 AND Age IS NULL", V{3}},
      {"5 > Id AND Id <> 2 AND Born IS NULL", V{3, 4}},
      {"Age = 40 AND Имя = 'антон'", V{2}},
      {"Имя LIKE 'АН_О%' OR Имя LIKE 'B%'", V{2, 3}},
      // Tests that lead an AND, at the ends of the integers.
      {"Age IS NOT NULL AND Age < 31 AND Имя LIKE '%'", V{1}},
      {"Age > 9223372036854775807 OR Id = 3", V{3}},
      {"Id > 9223372036854775807", V{}},
      {"Id >= 5 AND Age <= 9223372036854775807", V{5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ids(c.where), c.ids) << c.where;
  }
}

TEST_F(QueryTest, ParametersAreBoundByValueAndRederivedFromTheText) {
  Query q;
  q.SetText({"SELECT * FROM People", "WHERE Имя LIKE :p AND Age > :min"});
  EXPECT_EQ(q.parameter_names(), (std::vector<std::string>{"p", "min"}));
  // A value that looks like query text is only a pattern.
  q.SetParameter("P", std::string("' OR 1=1 OR Имя LIKE '%"));
  q.SetParameter("min", std::int64_t{0});
  q.Open(*database_);
  EXPECT_EQ(q.record_count(), 0u);

  q.SetText({"SELECT * FROM People WHERE Age > :min"});
  EXPECT_EQ(q.parameter_names(), (std::vector<std::string>{"min"}));
  EXPECT_THROW(q.Open(*database_), ParameterError);  // re-derived parameters start without a value
  EXPECT_FALSE(q.active());
  EXPECT_THROW(q.SetParameter("p", std::string("x")), ParameterError);
  q.SetParameter("min", std::int64_t{35});
  q.Open(*database_);
  EXPECT_EQ(q.record_count(), 2u);

  q.SetText({"SELECT * FROM People WHERE Имя = :min"});
  q.SetParameter("min", std::int64_t{35});
  EXPECT_THROW(q.Open(*database_), ParameterError);  // text compared with a number
}

TEST_F(QueryTest, FieldObjectsBindByNameAndKind) {
  Query q("ADOQuery1");
  q.SetText({"SELECT * FROM People WHERE Age IS NOT NULL"});
  q.SetFields({{.name = "имя", .kind = FieldKind::kText, .header = "Имя"},
               {.name = "AGE", .kind = FieldKind::kInteger, .header = ""},
               {.name = "Born", .kind = FieldKind::kDateTime, .header = ""},
               {.name = "Label", .kind = FieldKind::kText, .header = "", .calculated = true}});
  int calls = 0;
  q.set_calc_fields_handler([&](CalcRecord& r) {
    ++calls;
    const Value& age = r.Get("Age");
    r.Set("Label", jet::IsNull(r.Get("Score")) ? "-" : std::to_string(std::get<std::int64_t>(age)));
  });
  q.Open(*database_);
  ASSERT_EQ(q.record_count(), 4u);
  EXPECT_EQ(calls, 0);  // computed only for rows that are read
  EXPECT_EQ(q.DisplayText(0, 0), "Анна");
  EXPECT_EQ(q.DisplayText(0, 2), "1899-12-31 00:00:00");
  EXPECT_EQ(q.DisplayText(1, 2), "");
  EXPECT_EQ(std::get<std::string>(q.value(2, "label")), "25");
  EXPECT_EQ(q.DisplayText(2, 3), "25");
  EXPECT_EQ(calls, 1);
  q.ForgetRow(0);  // a row let go of is made anew when read again
  EXPECT_EQ(q.DisplayText(0, 0), "Анна");
  q.ForgetRow(2);
  EXPECT_EQ(q.DisplayText(2, 3), "25");
  EXPECT_EQ(calls, 2);

  // By index, as a handler that found its fields once reads and writes them.
  q.Close();
  q.set_calc_fields_handler([](CalcRecord& r) {
    r.Text(3) = "\"" + std::get<std::string>(r.Get(0)) + "\"";
    EXPECT_THROW(r.Text(1), FieldError);
    EXPECT_THROW(r.Get(4), std::out_of_range);
  });
  q.Open(*database_);
  EXPECT_EQ(std::get<std::string>(q.value(0, 3)), "\"Анна\"");

  struct Case {
    FieldDef field;
    const char* message;
  };
  const Case bad[] = {
      {{.name = "Город", .kind = FieldKind::kText, .header = ""},
       "ADOQuery1: поле \"Город\" не найдено"},
      {{.name = "Имя", .kind = FieldKind::kInteger, .header = ""},
       "ADOQuery1: тип поля \"Имя\" (целое число) не подходит к столбцу типа \"текстовый\""},
      {{.name = "Score", .kind = FieldKind::kInteger, .header = ""}, "тип поля \"Score\""},
      {{.name = "Born", .kind = FieldKind::kText, .header = ""}, "тип поля \"Born\""},
  };
  for (const Case& c : bad) {
    q.Close();
    q.SetFields({c.field});
    try {
      q.Open(*database_);
      ADD_FAILURE() << c.field.name;
    } catch (const FieldError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_FALSE(q.active());
  }
}

TEST_F(QueryTest, UnknownNamesAndBadTextFailTheOpen) {
  Query q;
  for (const char* text :
       {"SELECT * FROM Nobody", "SELECT Nope FROM People", "SELECT * FROM People WHERE Nope = 1",
        "SELECT * FROM People WHERE Имя LIKE '[x'", "SELECT FROM People"}) {
    q.SetText({text});
    EXPECT_ANY_THROW(q.Open(*database_)) << text;
    EXPECT_FALSE(q.active());
  }
}

// Tests over a Jet file find the rows the same tests of the values find, whole or a part at a
// time, query after query. Names repeat in runs with nulls between them.
TEST(QueryFileTest, AFileAnswersAsTheValuesDo) {
  struct Row {
    std::int64_t id;
    std::optional<std::int64_t> n;
    std::optional<int> name;  // "ёлка" for -1, else "Ёлка" and the digit
  };
  std::vector<Row> rows;
  const std::string file =
      (std::filesystem::temp_directory_path() /
       ("kaldora-query-facts-" + std::to_string(std::random_device{}()) + ".mdb"))
          .string();
  {
    jet::DatabaseWriter writer(file);
    writer.BeginTable("T", {{"Id", ColumnType::kLongInteger},
                            {"N", ColumnType::kInteger},
                            {"Name", ColumnType::kText, 20},
                            {"Code", ColumnType::kText, 20}});
    for (std::int64_t i = 0; i < 5000; ++i) {
      Row& row = rows.emplace_back(Row{i, std::nullopt, std::nullopt});
      if (i % 7 != 0) row.n = i % 5;
      if (i % 11 != 0) row.name = (i / 3) % 2 ? static_cast<int>(i / 30 % 4) : -1;
      const Value name = !row.name       ? Value(Null{})
                         : *row.name < 0 ? Value("ёлка")
                                         : Value("Ёлка" + std::to_string(*row.name));
      writer.AddRow({i, row.n ? Value(*row.n) : Value(Null{}), name, "к" + std::to_string(i)});
    }
    writer.Finish();
  }
  auto database = jet::Database::Open(file);
  const auto ids = [](const jet::Database& db, const std::string& where, bool in_parts) {
    Query q;
    q.SetText({"SELECT Id FROM T WHERE " + where});
    if (in_parts) {
      q.OpenFirst(db, 2);
      while (q.FetchMore(700)) {
      }
    } else {
      q.Open(db);
    }
    std::vector<std::int64_t> out;
    for (std::size_t r = 0; r < q.record_count(); ++r)
      out.push_back(std::get<std::int64_t>(q.value(r, 0)));
    return out;
  };
  const auto starts = [](const Row& r, const char* digits) {
    return std::to_string(r.id).starts_with(digits);
  };
  const std::vector<std::pair<const char*, std::function<bool(const Row&)>>> cases{
      {"Name LIKE 'ЁЛКА2%'", [](const Row& r) { return r.name == 2; }},
      {"Name = 'ёлка'", [](const Row& r) { return r.name == -1; }},
      {"Name NOT LIKE 'ёлка_' AND N >= 3", [](const Row& r) { return r.name == -1 && r.n >= 3; }},
      {"N = 4 AND Name LIKE '%'", [](const Row& r) { return r.n == 4 && r.name; }},
      {"Name IS NULL AND Id > 100", [](const Row& r) { return !r.name && r.id > 100; }},
      {"Name LIKE 'ёлка'", [](const Row& r) { return r.name == -1; }},
      {"Code LIKE 'К12%'", [&](const Row& r) { return starts(r, "12"); }},
      {"Code LIKE 'к1%' AND N < 2 AND Name LIKE 'ё%'",
       [&](const Row& r) { return starts(r, "1") && r.n && *r.n < 2 && r.name; }},
  };
  for (const auto& [where, test] : cases) {
    std::vector<std::int64_t> expected;
    for (const Row& r : rows) {
      if (test(r)) expected.push_back(r.id);
    }
    EXPECT_FALSE(expected.empty()) << where;
    for (int run = 0; run < 4; ++run) {
      EXPECT_EQ(ids(*database, where, run % 2 == 1), expected) << where << ", run " << run;
    }
  }
  database.reset();
  std::filesystem::remove(file);
}

// A query over a large table reads it a part at a time, query after query, each with the
// rows of the whole: no step does the work of all.
TEST(QueryFileTest, ALargeTableIsReadAStepAtATime) {
  const std::string file =
      (std::filesystem::temp_directory_path() /
       ("kaldora-query-large-" + std::to_string(std::random_device{}()) + ".mdb"))
          .string();
  constexpr std::int64_t kRows = 120000;
  {
    jet::DatabaseWriter writer(file);
    writer.BeginTable("T", {{"Id", ColumnType::kLongInteger},
                            {"N", ColumnType::kInteger},
                            {"Name", ColumnType::kText, 10}});
    for (std::int64_t i = 0; i < kRows; ++i) writer.AddRow({i, std::int64_t{i % 10}, "где"});
    writer.Finish();
  }
  std::vector<std::int64_t> expected;
  for (std::int64_t i = 3; i < kRows; i += 10) expected.push_back(i);
  auto database = jet::Database::Open(file);
  for (int run = 0; run < 3; ++run) {
    Query q;
    q.SetText({"SELECT Id FROM T WHERE N = 3"});
    q.OpenFirst(*database, 5);
    std::size_t steps = 0;
    for (; q.FetchMore(1000);) ++steps;
    std::vector<std::int64_t> ids;
    for (std::size_t r = 0; r < q.record_count(); ++r)
      ids.push_back(std::get<std::int64_t>(q.value(r, 0)));
    EXPECT_EQ(ids, expected) << "run " << run;
    EXPECT_GT(steps, 100u) << "run " << run;
  }
  // Opened with a bound on the table rows read, a query whose matches come late has none yet.
  Query late;
  late.SetText({"SELECT Id FROM T WHERE Id >= 100000"});
  late.OpenFirst(*database, 5, 1000);
  EXPECT_EQ(late.record_count(), 0u);
  EXPECT_TRUE(late.fetching());
  while (late.FetchMore(1000)) {
  }
  EXPECT_EQ(late.record_count(), static_cast<std::size_t>(kRows - 100000));
  EXPECT_EQ(std::get<std::int64_t>(late.value(0, 0)), 100000);
  // Nor does a prefix no row has read the table in one step: the cursor passes over a few
  // rows for each it gives.
  Query none;
  none.SetText({"SELECT Id FROM T WHERE Name LIKE 'аб%'"});
  none.OpenFirst(*database, 5, 500);
  std::size_t none_steps = 0;
  for (; none.FetchMore(500);) ++none_steps;
  EXPECT_EQ(none.record_count(), 0u);
  EXPECT_GT(none_steps, 10u);
  database.reset();
  std::filesystem::remove(file);
}

// A number between the bounds of ranges, sought under every code through two indexes, is
// found a step at a time like a scan: a step reads a part of the indexes, the rows come in
// table order, and they are the scan's whichever side of each range the seek walks (numbers
// low and high in the codes, nulls, a range over every number, no range at all).
TEST(QueryFileTest, ASeekUnderEveryCodeIsFoundAStepAtATime) {
  constexpr std::int64_t kRanges = 20000;
  std::vector<std::vector<Value>> rows;
  for (std::int64_t i = 0; i < kRanges; ++i) {
    const Value code = i % 997 == 0 ? Value{Null{}} : Value{900 + i % 50};
    const std::int64_t first = (i / 50) * 1000;
    const Value last =
        i % 1009 == 0 ? Value{Null{}} : Value{i == 7 ? std::int64_t{9999999} : first + 1499};
    rows.push_back({i, code, first, last});
  }
  const std::vector<jet::ColumnDef> columns{{"Id", ColumnType::kLongInteger},
                                            {"Code", ColumnType::kInteger},
                                            {"Lo", ColumnType::kLongInteger},
                                            {"Hi", ColumnType::kLongInteger}};
  auto sought = testing_support::WriteDatabase(
      {{"T", columns, rows, {{"CodeLo", {"Code", "Lo"}}, {"CodeHi", {"Code", "Hi"}}}}});
  auto scanned = testing_support::WriteDatabase({{"T", columns, rows, {}}});
  for (const std::int64_t n : {0, 500, 1234, 199999, 399999, 200000000}) {
    SCOPED_TRACE(n);
    std::vector<std::int64_t> expected;
    for (const auto& row : rows) {
      const auto* last = std::get_if<std::int64_t>(&row[3]);
      if (std::get<std::int64_t>(row[2]) <= n && last && *last >= n)
        expected.push_back(std::get<std::int64_t>(row[0]));
    }
    for (const jet::Database* database : {sought.get(), scanned.get()}) {
      Query q;
      q.SetText({"SELECT Id FROM T WHERE Lo <= " + std::to_string(n) +
                 " AND Hi >= " + std::to_string(n)});
      q.OpenFirst(*database, 1, 16);
      std::size_t steps = 0;
      for (; q.FetchMore(16);) ++steps;
      std::vector<std::int64_t> ids;
      for (std::size_t r = 0; r < q.record_count(); ++r)
        ids.push_back(std::get<std::int64_t>(q.value(r, 0)));
      EXPECT_EQ(ids, expected) << (database == sought.get() ? "sought" : "scanned");
      EXPECT_GT(steps, 3u);
    }
  }
}

// Every value of every row, as record_count() stands.
std::vector<std::vector<Value>> AllValues(const Query& q) {
  std::vector<std::vector<Value>> rows(q.record_count());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t f = 0; f < q.fields().size(); ++f) rows[r].push_back(q.value(r, f));
  }
  return rows;
}

// Opened a part at a time, a query ends with Open()'s rows in Open()'s order, whatever the
// steps; rows read early are decoded while the scan goes on, and calculated fields follow.
TEST_F(QueryTest, OpenedAPartAtATimeEndsWithTheRowsOfOpen) {
  const std::vector<std::string> text = {"SELECT * FROM People WHERE Age IS NOT NULL OR Id = 3"};
  Query whole;
  whole.SetText(text);
  whole.Open(*database_);
  const auto expected = AllValues(whole);
  ASSERT_EQ(expected.size(), 5u);
  EXPECT_FALSE(whole.fetching());

  struct Case {
    std::size_t first_rows;
    std::size_t step;
    std::size_t rows_after_open;
  };
  for (const Case& c :
       {Case{1, 1, 1}, Case{2, 3, 2}, Case{0, 2, 0}, Case{4, 100, 4}, Case{9, 1, 5}}) {
    SCOPED_TRACE(std::to_string(c.first_rows) + "/" + std::to_string(c.step));
    Query q;
    q.SetText(text);
    q.OpenFirst(*database_, c.first_rows);
    ASSERT_TRUE(q.active());
    EXPECT_EQ(q.record_count(), c.rows_after_open);
    EXPECT_EQ(q.fetching(), c.first_rows < 5);
    std::size_t before = q.record_count();
    while (q.FetchMore(c.step)) {
      EXPECT_LE(q.record_count() - before, c.step);
      before = q.record_count();
    }
    EXPECT_FALSE(q.fetching());
    EXPECT_EQ(AllValues(q), expected);
    EXPECT_FALSE(q.FetchMore(1));
  }

  Query calc;
  calc.SetText({"SELECT * FROM People"});
  calc.SetFields({{.name = "Id", .kind = FieldKind::kInteger, .header = ""},
                  {.name = "Twice", .kind = FieldKind::kText, .header = "", .calculated = true}});
  calc.set_calc_fields_handler([](CalcRecord& r) {
    r.Set("Twice", std::to_string(2 * std::get<std::int64_t>(r.Get("Id"))));
  });
  calc.OpenFirst(*database_, 2);
  EXPECT_EQ(calc.DisplayText(1, 1), "4");
  while (calc.FetchMore(1)) {
  }
  ASSERT_EQ(calc.record_count(), 5u);
  EXPECT_EQ(calc.DisplayText(4, 1), "10");
  calc.Close();
  EXPECT_FALSE(calc.fetching());
  EXPECT_FALSE(calc.FetchMore(1));
}

// LIKE over a text the cursor cannot test as stored (Jet 3 text, a memo of either version)
// reads the value to test it, and finds what it finds over Jet 4 text.
TEST(QueryFileTest, LikeOverTextsOfEveryForm) {
  SKIP_WITHOUT_TEST_FILES();
  for (const char* file : {"jet3-memo-ole.mdb", "jet4-memo-ole.mdb"}) {
    auto database = jet::Database::Open(testing_support::TestFile(file));
    for (const auto& [where, rows] : std::vector<std::pair<std::string, std::size_t>>{
             {"PROJ_NAME LIKE 'proj%'", 1},
             {"PROJ_NAME LIKE 'x%'", 0},
             {"PROJ_PROP_AUTHOR LIKE 'JON I%'", 1},
             {"PROJ_PROP_AUTHOR LIKE 'Jon_'", 0},
             {"PROJ_ID = 1 AND PROJ_PROP_AUTHOR LIKE '%lkas%'", 1}}) {
      Query q;
      q.SetText({"SELECT PROJ_ID FROM MSP_PROJECTS WHERE " + where});
      q.Open(*database);
      EXPECT_EQ(q.record_count(), rows) << file << ": " << where;
    }
  }
}

// The engine and the query layer take the same names for one column: letters in either
// case, Cyrillic and Latin beyond ASCII too, and no two different letters.
TEST(QueryFileTest, NamesCompareAsTheEngineComparesThem) {
  const std::string file =
      (std::filesystem::temp_directory_path() /
       ("kaldora-query-names-" + std::to_string(std::random_device{}()) + ".mdb"))
          .string();
  {
    jet::DatabaseWriter writer(file);
    writer.BeginTable("Места", {{"Город", ColumnType::kText, 20},
                                {"Ёмкость", ColumnType::kInteger},
                                {"Łódź", ColumnType::kInteger},
                                {"Ѓрад", ColumnType::kInteger},
                                {"Äpfel", ColumnType::kInteger}});
    writer.Finish();
  }
  const struct {
    const char* name;
    int column;
  } cases[] = {{"ГОРОД", 0}, {"гОРОД", 0}, {"ёМКОСТЬ", 1}, {"Емкость", -1}, {"ŁÓDŹ", 2},
               {"łódź", 2},  {"Lodz", -1}, {"ѓРАД", 3},    {"äPFEL", 4},    {"Apfel", -1}};
  {
    auto database = jet::Database::Open(file);
    auto table = database->OpenTable("места");
    Query q;
    q.SetText({"SELECT * FROM МЕСТА"});
    q.Open(*database);
    for (const auto& c : cases) {
      EXPECT_EQ(table->FindColumn(c.name), c.column) << c.name;
      EXPECT_EQ(q.FindField(c.name), c.column) << c.name;
    }
  }
  std::filesystem::remove(file);
}

// Over a Jet file the result keeps where its rows are and decodes them when read: in any
// order, as often as asked, and after the database object is gone.
TEST(QueryFileTest, RowsReadLateAndInAnyOrderMatchTheTable) {
  SKIP_WITHOUT_TEST_FILES();
  for (const char* file : {"jet4-512rows.mdb", "jet4-overflow.mdb", "jet3-memo-ole.mdb"}) {
    auto database = jet::Database::Open(testing_support::TestFile(file));
    const std::string name = database->TableNames().front();
    auto table = database->OpenTable(name);
    std::vector<std::vector<Value>> expected;
    auto cursor = table->Rows();
    while (cursor->Next()) {
      expected.emplace_back();
      for (std::size_t i = 0; i < table->columns().size(); ++i)
        expected.back().push_back(cursor->Get(i));
    }
    // And the rows whose first column is not null.
    Query all;
    all.SetText({"SELECT * FROM " + name});
    all.Open(*database);
    Query some;
    some.SetText(
        {"SELECT * FROM " + name + " WHERE [" + table->columns()[0].name + "] IS NOT NULL"});
    some.Open(*database);
    cursor.reset();
    table.reset();
    database.reset();
    ASSERT_EQ(all.record_count(), expected.size()) << file;
    for (std::size_t r = expected.size(); r-- > 0;) {
      for (std::size_t f = 0; f < expected[r].size(); ++f)
        EXPECT_EQ(all.value(r, f), expected[r][f]) << file;
      all.ForgetRow(r);
      EXPECT_EQ(all.value(r, 0), expected[r][0]) << file;
    }
    std::size_t k = 0;
    for (const auto& row : expected) {
      if (jet::IsNull(row[0])) continue;
      ASSERT_LT(k, some.record_count()) << file;
      for (std::size_t f = 0; f < row.size(); ++f) EXPECT_EQ(some.value(k, f), row[f]) << file;
      ++k;
    }
    EXPECT_EQ(k, some.record_count()) << file;

    // A part at a time, with rows read between the steps.
    Query parts;
    parts.SetText({"SELECT * FROM " + name});
    auto again = jet::Database::Open(testing_support::TestFile(file));
    parts.OpenFirst(*again, 3);
    ASSERT_EQ(parts.record_count(), std::min<std::size_t>(3, expected.size())) << file;
    do {
      const std::size_t last = parts.record_count() - 1;
      if (!expected.empty()) {
        EXPECT_EQ(parts.value(last, 0), expected[last][0]) << file;
      }
    } while (parts.FetchMore(50));
    again.reset();
    ASSERT_EQ(parts.record_count(), expected.size()) << file;
    for (std::size_t r = 0; r < expected.size(); ++r) {
      for (std::size_t f = 0; f < expected[r].size(); ++f)
        EXPECT_EQ(parts.value(r, f), expected[r][f]) << file;
    }
  }
}

}  // namespace
}  // namespace db
