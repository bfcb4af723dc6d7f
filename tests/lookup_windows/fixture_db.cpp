/*
 * Writes the databases the window tests search, one with hand-picked rows and one generated in
 * bulk. Small helpers turn literals into column values, and the two functions hand these to a
 * jet::DatabaseWriter table by table: BeginTable, then that table's rows, and Finish after the
 * last one. The hand-picked rows include nulls and an empty text, so that the tests can tell which
 * rows a search leaves out.
 */
#include "fixture_db.h"

#include <cstdint>
#include <vector>

#include "core/calendar.h"
#include "jet/writer.h"
#include "refdata/reference_database.h"

namespace e2e {
namespace {

using jet::Value;

// A null pointer becomes a database null, while "" stays an empty text; the tests expect searches
// to treat the two differently.
Value T(const char* text) {
  return text == nullptr ? Value(jet::Null{}) : Value(std::string(text));
}
Value N(std::int64_t n) { return Value(n); }
Value D(int y, int m, int d) { return Value(jet::DateTime{JetDate(y, m, d)}); }
const Value kNull = jet::Null{};

}  // namespace

double JetDate(int year, int month, int day) {
  // Moves the day count to the Jet epoch: 1 May 2020 comes out as 43952.
  return static_cast<double>(
      core::DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
      core::kJetDayOf1970);
}

void WriteFixtureDatabase(const std::string& utf8_path, bool with_city_code) {
  jet::DatabaseWriter writer(utf8_path);
  std::vector<jet::ColumnDef> cities = refdata::CityTableColumns();
  // Relies on the city code being last both in the column list and in the rows, which lose their
  // last value below.
  if (!with_city_code) cities.pop_back();  // Код_города
  writer.BeginTable("Table1", cities);
  const std::vector<std::vector<Value>> city_rows = {
      {kNull, T("Россия"), T("Москва"), T("7"), T("495")},
      {kNull, T("Россия"), T("Санкт-Петербург"), T("7"), T("812")},
      {kNull, T("Казахстан"), T("Алматы"), T("7"), T("727")},
      {kNull, T("Германия"), T("Берлин"), T("49"), T("30")},
      {kNull, T("Франция"), T("Париж"), T("33"), T("1")},
      {kNull, T("Атлантида"), T("Посейдонис"), kNull, T("000")},  // no country code
      {kNull, T("Россия"), T("Тверь"), T("7"), kNull},            // no city code
      {kNull, T("Остров"), T(""), T("999"), T("")},               // empty, not null
  };
  // Taken by value, so that pop_back shortens a copy and not the constant table.
  for (auto row : city_rows) {
    if (!with_city_code) row.pop_back();
    writer.AddRow(row);
  }

  writer.BeginTable("Table2", refdata::OperatorTableColumns(), refdata::OperatorTableIndexes());
  // The number 1234567 lies in four of these ranges: the first МТС row, Билайн, Т2 and the row
  // with no region. The tests expect only the first two, as the others hold a null district or
  // region.
  const std::vector<std::vector<Value>> operator_rows = {
      {kNull, T("ЦФО"), T("МТС"), T("Москва"), N(916), N(1000000), N(1999999), D(2020, 5, 1)},
      {kNull, T("ЦФО"), T("МТС"), T("Москва"), N(916), N(2000000), N(2999999), D(2021, 1, 15)},
      {kNull, T("СЗФО"), T("Билайн"), T("Санкт-Петербург"), N(921), N(1000000), N(1499999), kNull},
      {kNull, T("ЦФО"), T("Мегафон"), T("Тверь"), N(5), N(5), N(999), D(2019, 3, 3)},
      {kNull, kNull, T("Т2"), T("Коми"), N(900), N(0), N(9999999), D(2022, 2, 2)},  // no district
      {kNull, T("ЦФО"), T("МТС"), kNull, N(916), N(1200000), N(1300000),
       D(2022, 2, 2)},  // no region
  };
  for (const auto& row : operator_rows) writer.AddRow(row);
  writer.Finish();
}

void WriteManyRangesDatabase(const std::string& utf8_path, int rows) {
  jet::DatabaseWriter writer(utf8_path);
  writer.BeginTable("Table1", refdata::CityTableColumns());
  writer.AddRow({kNull, T("Россия"), T("Москва"), T("7"), T("495")});
  writer.BeginTable("Table2", refdata::OperatorTableColumns(), refdata::OperatorTableIndexes());
  for (int i = 0; i < rows; ++i) {
    // T copies the text, so the string only has to live until the row's values are built.
    const std::string region = "Р" + std::to_string(i);
    writer.AddRow({kNull, T("ЦФО"), T(i % 2 == 0 ? "МТС" : "Билайн"), T(region.c_str()), N(900),
                   N(i), N(i), D(2022, 2, 2)});
  }
  writer.Finish();
}

}  // namespace e2e
