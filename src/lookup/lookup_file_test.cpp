// The two lookups end to end: a Jet file written by the writer, opened through the
// connection string and the connection, read by the reader.
#include <gtest/gtest.h>

#include <filesystem>

#include "db/connection.h"
#include "jet/writer.h"
#include "lookup/city_search.h"
#include "lookup/operator_columns.h"
#include "lookup/operator_search.h"
#include "refdata/reference_database.h"

#pragma GCC diagnostic ignored \
    "-Wmissing-field-initializers"  // designated initializers leave the rest default

namespace lookup {
namespace {

using jet::Null;
using S = std::string;

// Gives each test its own temporary directory, removed afterwards, and a Write that fills it with
// a password-protected file holding both lookup tables.
class LookupFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests of this fixture running at the same time do
    // not delete each other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("kaldora-lookup-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(bool with_city_code) {
    const std::string path = (dir_ / "codes.mdb").string();
    // The semicolon and the quote have meaning in a connection string, so the file opens only if
    // the password survives being composed and parsed.
    jet::DatabaseWriter writer(path, {.password = "пароль;\"x"});
    std::vector<jet::ColumnDef> cities = refdata::CityTableColumns();
    // Relies on the city code being the last column, just as the lambda below appends its value
    // last.
    if (!with_city_code) cities.pop_back();  // Код_города
    writer.BeginTable("Table1", cities);
    const auto city = [&](jet::Value country, jet::Value name, jet::Value code, jet::Value area) {
      std::vector<jet::Value> row = {Null{}, country, name, code};
      if (with_city_code) row.push_back(area);
      writer.AddRow(row);
    };
    city(S("Россия"), S("Москва"), S("7"), S("495"));
    city(S("россия"), S("Мурманск"), S("7"), S("8152"));
    city(S("Германия"), S("Берлин"), S("49"), S("30"));
    city(S("Египет"), S("Каир"), Null{}, S("2"));
    writer.BeginTable("Table2", refdata::OperatorTableColumns(), refdata::OperatorTableIndexes());
    // This range and the next meet without a gap or overlap, so a number under 916 falls in
    // exactly one of them: 1234567 in the first.
    writer.AddRow({Null{}, S("ЦФО"), S("МТС"), S("Москва"), std::int64_t{916}, std::int64_t{0},
                   std::int64_t{1999999}, jet::DateTime{44958.5}});
    writer.AddRow({Null{}, S("ЦФО"), S("МТС"), S("Москва"), std::int64_t{916},
                   std::int64_t{2000000}, std::int64_t{9999999}, Null{}});
    // The zero date here and the null date in the row above are both expected to be shown as " ---
    // ".
    writer.AddRow({Null{}, S("СЗФО"), S("Билайн"), S("Мурманск"), std::int64_t{903},
                   std::int64_t{5}, std::int64_t{999}, jet::DateTime{0}});
    // The file has to be finished before its path is returned, since callers open it at once.
    writer.Finish();
    return path;
  }

  std::filesystem::path dir_;
};

// Collects the text as displayed, not the stored values, so number and date formatting is checked
// as well.
std::vector<std::string> Column(const db::Query& q, const char* field) {
  std::vector<std::string> out;
  for (std::size_t r = 0; r < q.record_count(); ++r)
    out.push_back(q.DisplayText(r, q.FindField(field)));
  return out;
}

TEST_F(LookupFileTest, SearchesOverTheConnection) {
  // Declared before the queries that are given its address, so it is destroyed after them.
  db::Connection connection;
  connection.set_connection_string(db::ComposeConnectionString(Write(true), "пароль;\"x"));

  db::Query cities;
  cities.set_connection(&connection);
  SetUpCityQuery(cities);
  // Finds both "Россия" and "россия", as letter case is ignored.
  SearchCities(cities, {.country = "РОСС"});
  EXPECT_EQ(Column(cities, "Город"), (std::vector<std::string>{"Москва", "Мурманск"}));
  SearchCities(cities, {});
  EXPECT_EQ(cities.record_count(), 3u);  // the null country code is never listed

  db::Query operators;
  operators.set_connection(&connection);
  SetUpOperatorQuery(operators, IsoDate);
  ASSERT_FALSE(SearchOperators(operators, {.def = "916", .number = "1234567"}));
  // The stored bounds 0 and 1999999 are shown as one field, padded to seven digits.
  EXPECT_EQ(Column(operators, "Numer"), (std::vector<std::string>{"0000000 - 1999999"}));
  EXPECT_EQ(Column(operators, "Data"), (std::vector<std::string>{"2023-02-01"}));
  // Leading blanks are unfilled positions, so this means 500. With no code given it lies in 0 to
  // 1999999 under 916 and in 5 to 999 under 903, but not in the range starting at 2000000.
  ASSERT_FALSE(SearchOperators(operators, {.number = "    500"}));
  EXPECT_EQ(Column(operators, "Numer"),
            (std::vector<std::string>{"0000000 - 1999999", "0000005 - 0000999"}));
  EXPECT_EQ(Column(operators, "Data"), (std::vector<std::string>{"2023-02-01", " --- "}));
  ASSERT_FALSE(SearchOperators(operators, {.def = "916"}));
  EXPECT_EQ(Column(operators, "Data"), (std::vector<std::string>{"2023-02-01", " --- "}));
}

// Opens through the connection, where the missing column must give the same field error as a
// database passed in directly.
TEST_F(LookupFileTest, MissingCityCodeColumnFailsWithTheFieldError) {
  db::Connection connection;
  connection.set_connection_string(db::ComposeConnectionString(Write(false), "пароль;\"x"));
  db::Query cities;
  cities.set_connection(&connection);
  SetUpCityQuery(cities);
  try {
    SearchCities(cities, {});
    FAIL();
  } catch (const db::FieldError& e) {
    EXPECT_STREQ(e.what(), "ADOQuery1: поле \"Код_города\" не найдено");
  }
  EXPECT_FALSE(cities.active());
}

}  // namespace
}  // namespace lookup
