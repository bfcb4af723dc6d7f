#include "lookup/operator_search.h"

#include <gtest/gtest.h>

#pragma GCC diagnostic ignored \
    "-Wmissing-field-initializers"  // designated initializers leave the rest default

#include "lookup/operator_columns.h"
#include "testing/written_database.h"

namespace lookup {
namespace {

using jet::ColumnType;
using jet::Null;
using S = std::string;

TEST(OperatorSearchTest, MaskedNumberConversion) {
  struct Case {
    const char* value;
    std::optional<std::int64_t> number;
  };
  const Case cases[] = {
      {"916", 916},
      {"  5", 5},
      {"91 ", std::nullopt},
      {"9 6", std::nullopt},
      {"5  ", std::nullopt},
      {"1234567", 1234567},
      {"    567", 567},
      {"000", 0},
      {"12345 7", std::nullopt},
      {"   ", std::nullopt},
      {"9a6", std::nullopt},
      {"+12", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConvertMaskedNumber(c.value), c.number) << '"' << c.value << '"';

  EXPECT_EQ(ChooseOperatorCase("   ", "       "), OperatorCase::kNamesOnly);
  EXPECT_EQ(ChooseOperatorCase("916", "1234567"), OperatorCase::kDefAndNumber);
  EXPECT_EQ(ChooseOperatorCase("91 ", "       "), OperatorCase::kDefOnly);
  EXPECT_EQ(ChooseOperatorCase("   ", "      7"), OperatorCase::kNumberOnly);
}

TEST(OperatorSearchTest, ComputedColumns) {
  struct Range {
    jet::Value first, last;
    std::string text;
  };
  const Range ranges[] = {
      {std::int64_t{5}, std::int64_t{999}, "0000005 - 0000999"},
      {std::int64_t{0}, std::int64_t{9999999}, "0000000 - 9999999"},
      {Null{}, std::int64_t{12345}, "0000000 - 0012345"},
      {std::int64_t{12345678}, std::int64_t{-12}, "12345678 - 0000-12"},  // shown whole, never cut
      {std::int64_t{-1234567}, std::int64_t{-9223372036854775807 - 1},
       "-1234567 - -9223372036854775808"},
  };
  for (const Range& r : ranges) {
    std::string out = "|";
    AppendNumberRange(out, r.first, r.last);
    EXPECT_EQ(out, "|" + r.text);
  }

  const auto iso = [](int y, int m, int d) { return IsoDate(y, m, d); };
  EXPECT_EQ(FormatEntryDate(jet::DateTime{44927.75}, iso), "2023-01-01");  // time not shown
  EXPECT_EQ(FormatEntryDate(jet::DateTime{0}, iso), " --- ");
  EXPECT_EQ(FormatEntryDate(Null{}, iso), " --- ");
  EXPECT_EQ(FormatEntryDate(jet::DateTime{-1.5}, iso), "1899-12-29");
  // Clamped to the years Jet stores, and their ends exact.
  EXPECT_EQ(FormatEntryDate(jet::DateTime{-1e12}, iso), "0100-01-01");
  EXPECT_EQ(FormatEntryDate(jet::DateTime{-657434}, iso), "0100-01-01");
  EXPECT_EQ(FormatEntryDate(jet::DateTime{2958465.9}, iso), "9999-12-31");
  EXPECT_EQ(FormatEntryDate(jet::DateTime{1e12}, iso), "9999-12-31");
  EXPECT_EQ(FormatEntryDate(jet::DateTime{36585}, iso), "2000-02-29");
}

class OperatorSearchFixture : public ::testing::Test {
 protected:
  OperatorSearchFixture() {
    testing_support::WrittenTable table{"Table2",
                                        {{"Код1", ColumnType::kLongInteger, 0, true},
                                         {"Округ", ColumnType::kText},
                                         {"Оператор", ColumnType::kText},
                                         {"Регион", ColumnType::kText},
                                         {"Код", ColumnType::kLongInteger},
                                         {"Номер1", ColumnType::kLongInteger},
                                         {"Номер2", ColumnType::kLongInteger},
                                         {"Дата", ColumnType::kDateTime}}};
    const auto add = [&](std::int64_t key, jet::Value district, jet::Value op, jet::Value region,
                         std::int64_t def, std::int64_t from, std::int64_t to, jet::Value date) {
      table.rows.push_back({key, district, op, region, def, from, to, date});
    };
    add(1, S("ЦФО"), S("МТС"), S("Москва"), 916, 0, 1999999, jet::DateTime{44927});
    add(2, S("ЦФО"), S("МТС"), S("Москва"), 916, 2000000, 9999999, Null{});
    add(3, S("СЗФО"), S("Мегафон"), S("Санкт-Петербург"), 921, 1000000, 1999999, jet::DateTime{0});
    add(4, S("ЦФО"), S("Билайн"), S("Москва"), 903, 5, 999, jet::DateTime{44927});
    add(5, Null{}, S("МТС"), S("Тверь"), 916, 0, 9999999, Null{});  // null district: never listed
    add(6, S("ЦФО"), S("МТС"), S("Тула"), 5, 0, 9999999, Null{});
    database_ = testing_support::WriteDatabase({table});
    query_.SetText({"SELECT * FROM Table2"});  // a text that must not survive a failed search
  }

  std::vector<std::int64_t> Search(OperatorCriteria criteria,
                                   std::optional<InputError>* error = nullptr) {
    const auto e = ComposeOperatorSearch(query_, criteria);
    if (error) *error = e;
    if (e) return {};
    query_.Open(*database_);
    std::vector<std::int64_t> keys;
    for (std::size_t r = 0; r < query_.record_count(); ++r)
      keys.push_back(std::get<std::int64_t>(query_.value(r, "Код1")));
    return keys;
  }

  std::unique_ptr<jet::Database> database_;
  db::Query query_;
};

TEST_F(OperatorSearchFixture, CasesAToD) {
  SetUpOperatorQuery(query_, IsoDate);
  using K = std::vector<std::int64_t>;
  struct Case {
    OperatorCriteria criteria;
    K keys;
  };
  const Case cases[] = {
      {{}, K{1, 2, 3, 4, 6}},
      {{.def = "916"}, K{1, 2}},
      {{.number = "1234567"}, K{1, 3, 6}},
      {{.def = "916", .number = "1234567"}, K{1}},
      {{.def = "916", .number = "1999999"}, K{1}},  // both ends belong to the range
      {{.def = "916", .number = "2000000"}, K{2}},
      {{.def = "  5"}, K{6}},  // a digit in the last position only
      {{.number = "    500"}, K{1, 4, 6}},
      {{.operator_name = "мт"}, K{1, 2, 6}},
      {{.operator_name = "МТС", .region = "т"}, K{6}},
      {{.region = "САНКТ"}, K{3}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Search(c.criteria), c.keys)
        << '"' << c.criteria.def << "\" \"" << c.criteria.number << '"';
  }

  Search({.def = "903"});
  ASSERT_EQ(query_.record_count(), 1u);
  const std::vector<db::FieldDef>& f = query_.fields();
  std::vector<std::string> visible;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i].visible) visible.push_back(f[i].header + "=" + query_.DisplayText(0, i));
  }
  EXPECT_EQ(visible,
            (std::vector<std::string>{"Округ=ЦФО", "Оператор=Билайн", "Регион=Москва", "Код=903",
                                      "Номера=0000005 - 0000999", "Дата=2023-01-01"}));
  Search({.def = "921"});
  EXPECT_EQ(query_.DisplayText(0, query_.FindField("Data")), " --- ");
}

TEST_F(OperatorSearchFixture, MalformedNumbersStopWithTheRightMessage) {
  struct Case {
    OperatorCriteria criteria;
    const char* text;
  };
  // The last case is shorter than its mask: the conversion does not check the width, and the
  // trailing blank alone makes it fail.
  const Case cases[] = {
      {{.def = "91 "}, kBadDefText},
      {{.def = "9 6", .number = "1234567"}, kBadDefText},
      {{.def = "91 ", .number = "12 4567"}, kBadDefText},  // both bad: only the DEF message
      {{.def = "916", .number = "123456 "}, kBadNumberText},
      {{.number = "1 "}, kBadNumberText},
  };
  for (const Case& c : cases) {
    std::optional<InputError> error;
    Search(c.criteria, &error);
    // Has to stop the test on failure, because the next lines dereference the error.
    ASSERT_TRUE(error.has_value()) << c.criteria.def;
    EXPECT_STREQ(error->text, c.text);
    EXPECT_STREQ(error->caption, "Ошибка ввода");
    EXPECT_FALSE(query_.active());
    EXPECT_TRUE(query_.lines().empty());
  }
}

}  // namespace
}  // namespace lookup
