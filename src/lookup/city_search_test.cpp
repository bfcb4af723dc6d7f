/*
 * Checks which rows of a small written Table1 the four-prefix city query returns, how its fields
 * are set up and which errors opening it raises. CityFixture writes the table with or without its
 * city code column. Each test sets a query up once, composes the text from criteria and then opens
 * it on the fixture's database directly, with no connection object. Keys turns the open result
 * into a list that is compared whole, so row order counts too.
 */
#include "lookup/city_search.h"

#include <gtest/gtest.h>

#pragma GCC diagnostic ignored \
    "-Wmissing-field-initializers"  // designated initializers leave the rest default

#include "testing/written_database.h"

namespace lookup {
namespace {

using jet::ColumnType;
using jet::Null;

std::unique_ptr<jet::Database> CityFixture(bool with_city_code = true) {
  testing_support::WrittenTable table{"Table1",
                                      {{"Key", ColumnType::kLongInteger, 0, true},
                                       {"Страна", ColumnType::kText},
                                       {"Город", ColumnType::kText},
                                       {"Код_страны", ColumnType::kText},
                                       {"Extra", ColumnType::kDouble}}};
  // Index 4 puts the column between Код_страны and Extra, the place where add puts the city code
  // in a row. The two have to move together, or values land under the wrong columns.
  if (with_city_code)
    table.columns.insert(table.columns.begin() + 4, {"Код_города", ColumnType::kMemo});
  const auto add = [&](std::int64_t key, jet::Value country, jet::Value city,
                       jet::Value country_code, jet::Value city_code) {
    if (with_city_code) {
      table.rows.push_back({key, country, city, country_code, city_code, 1.0});
    } else {
      table.rows.push_back({key, country, city, country_code, 1.0});
    }
  };
  using S = std::string;
  add(1, S("Россия"), S("Москва"), S("7"), S("495"));
  add(2, S("Россия"), S("Мурманск"), S("7"), S("8152"));
  add(3, S("Казахстан"), S("Алматы"), S("7"), S("727"));
  add(4, S("Германия"), S("Берлин"), S("49"), S("30"));
  add(5, S("Египет"), S("Каир"), Null{}, S("2"));    // null country code: never listed
  add(6, S("Ёлкино"), S("ёжики"), S("700"), S(""));  // empty city code matches "%"
  add(7, S("Test_%"), S("X"), S("1"), S("1"));
  return testing_support::WriteDatabase({table});
}

std::vector<std::int64_t> Keys(const db::Query& q) {
  std::vector<std::int64_t> keys;
  // Key is hidden from display, yet its values can still be read by name.
  for (std::size_t r = 0; r < q.record_count(); ++r)
    keys.push_back(std::get<std::int64_t>(q.value(r, "Key")));
  return keys;
}

TEST(CitySearchTest, FourPrefixesAtOnce) {
  const auto database = CityFixture();
  db::Query query;
  SetUpCityQuery(query);
  using K = std::vector<std::int64_t>;
  struct Case {
    CityCriteria criteria;
    K keys;
  };
  // Row 5 is in no list, even for empty criteria, because its country code is null. "росс" keeps
  // rows 1 and 2, and "МУ" then leaves only Мурманск, so all prefixes must hold and letter case
  // does not matter. Country code "7" also finds row 6, whose code is "700". In "Test[_]" the
  // brackets make the underscore literal.
  const Case cases[] = {
      {{}, K{1, 2, 3, 4, 6, 7}},
      {{.country_code = "7"}, K{1, 2, 3, 6}},
      {{.country = "росс", .city = "МУ"}, K{2}},
      {{.country = "Россия", .country_code = "7", .city = "Москва", .city_code = "495"}, K{1}},
      {{.country = "Россия", .country_code = "7", .city = "Москва", .city_code = "8"}, K{}},
      {{.city = "ЁЖ"}, K{6}},
      {{.city = "Е"}, K{6}},        // ё is е to a search
      {{.city_code = "_2"}, K{3}},  // "_" typed by the user stands for one character
      {{.country = "%сия"}, K{1, 2}},
      {{.country = "Test_"}, K{7}},
      {{.country = "Test[_]"}, K{7}},
  };
  for (const Case& c : cases) {
    // Composing closes the result of the previous case, which lets one query object serve them
    // all.
    ComposeCitySearch(query, c.criteria);
    query.Open(*database);
    EXPECT_EQ(Keys(query), c.keys) << c.criteria.country << "|" << c.criteria.country_code << "|"
                                   << c.criteria.city << "|" << c.criteria.city_code;
  }

  ASSERT_EQ(query.fields().size(), 5u);
  EXPECT_FALSE(query.fields()[0].visible);
  EXPECT_EQ(query.fields()[3].header, "Код страны");
  EXPECT_EQ(query.fields()[4].display_width, 10);
}

TEST(CitySearchTest, MissingCityCodeColumnFailsTheOpen) {
  const auto database = CityFixture(/*with_city_code=*/false);
  db::Query query;
  SetUpCityQuery(query);
  // The condition names Код_города too; the field error is the one reported.
  ComposeCitySearch(query, {});
  try {
    query.Open(*database);
    FAIL();
  } catch (const db::FieldError& e) {
    EXPECT_STREQ(e.what(), "ADOQuery1: поле \"Код_города\" не найдено");
  }
  // An open that throws must leave the query closed.
  EXPECT_FALSE(query.active());
}

TEST(CitySearchTest, UnclosedBracketTypedByTheUserIsAClearError) {
  const auto database = CityFixture();
  db::Query query;
  SetUpCityQuery(query);
  // The bound text becomes "[Мос%", whose bracket never closes. Composing accepts it, and the
  // error comes only from the open below.
  ComposeCitySearch(query, {.city = "[Мос"});
  EXPECT_THROW(query.Open(*database), db::PatternError);
}

}  // namespace
}  // namespace lookup
