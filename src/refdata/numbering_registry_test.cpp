/*
 * Feeds registry bytes to ReadNumberingRegistry and checks the ranges and issues that come back.
 * Parse gathers what the two callbacks receive into one Parsed value, which the tests then compare
 * field by field. Most inputs are built in memory, so each quirk of layout, quoting or encoding
 * stands next to its expected result. The last test reads files under KALDORA_SHARED_DIR instead
 * and is skipped where they cannot be read.
 */
#include "refdata/numbering_registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace refdata {
namespace {

// Keeps callback order within each vector but not between the two; a warning and the range it
// belongs to are matched by their line numbers.
struct Parsed {
  std::vector<NumberRange> ranges;
  std::vector<LineIssue> issues;
};

Parsed Parse(std::string_view bytes) {
  Parsed p;
  // An exception from the reader passes straight through, which the test of incomplete headers
  // relies on. `on_decoded` keeps its empty default, so the encoding chosen shows only through the
  // text of the ranges.
  ReadNumberingRegistry(
      bytes, [&](const NumberRange& r) { p.ranges.push_back(r); },
      [&](const LineIssue& i) { p.issues.push_back(i); });
  return p;
}

// Leaves territory and inn out, so a test that cares about them checks them itself.
void ExpectRange(const NumberRange& r, std::size_t line, int code, int first, int last,
                 const std::string& op, const std::string& region) {
  EXPECT_EQ(r.line, line);
  EXPECT_EQ(r.code, code);
  EXPECT_EQ(r.first, first);
  EXPECT_EQ(r.last, last);
  EXPECT_EQ(r.operator_name, op);
  EXPECT_EQ(r.region, region);
}

TEST(NumberingRegistry, ReadsEveryPublishedForm) {
  const Parsed p = Parse(
      "\xEF\xBB\xBF"
      "АВС/ DEF;От;До;Емкость;Оператор;Регион;Территория ГАР;ИНН\r\n"
      "900;0;61999;62000;\"ООО \"\"Т2 Мобайл\"\"\";Краснодарский край;;7743895280\r\n"
      "901;5;999;995;ПАО \"МТС\";-;Тверская обл.;7740000076\r\n"
      "902;0000000;0000009;10;ПАО \"МегаФон\";г. Москва * Московская область\r\n"
      "903;10;19;10;\"ПАО \"\"Вымпел;Ком\"\"\";Алтайский край;2224011531\r\n"
      "\r\n");
  ASSERT_EQ(p.ranges.size(), 4u);
  ExpectRange(p.ranges[0], 2, 900, 0, 61999, "ООО \"Т2 Мобайл\"", "Краснодарский край");
  // The "-" comes through as written; putting the territory in its place is left to whoever
  // resolves the region.
  ExpectRange(p.ranges[1], 3, 901, 5, 999, "ПАО \"МТС\"", "-");
  EXPECT_EQ(p.ranges[1].territory, "Тверская обл.");
  EXPECT_EQ(p.ranges[1].inn, "7740000076");
  // The operator is bare, so its inner quotes are kept as they stand, and the padded 0000009
  // becomes 9.
  ExpectRange(p.ranges[2], 4, 902, 0, 9, "ПАО \"МегаФон\"", "г. Москва * Московская область");
  // Inside a quoted value ';' does not split the field and a doubled quote becomes one.
  ExpectRange(p.ranges[3], 5, 903, 10, 19, "ПАО \"Вымпел;Ком\"", "Алтайский край");
  EXPECT_TRUE(p.issues.empty());
}

TEST(NumberingRegistry, ReportsEveryLineItCannotUse) {
  const Parsed p = Parse(
      "900;0;9;10;A;B\n"
      "900;0;9;10;A\n"                            // too few fields
      "9000;0;9;10;A;B\n"                         // code too large
      "900;0;10000000;1;A;B\n"                    // eight digits
      "900;20;10;1;A;B\n"                         // backwards
      "АВС/ DEF;От;До;Емкость;Оператор;Регион\n"  // a header not on line 1
      "900;x;9;10;A;B\n"
      "900;0;9;11;;\n"  // kept, with three warnings
      "343;2000000;2029999;30000;\"ООО \"\"ЕКАТЕРИНБУРГ-2000\"\";г. Екатеринбург\n"
      "</table>\n");
  ASSERT_EQ(p.ranges.size(), 2u);
  EXPECT_EQ(p.ranges[1].line, 8u);
  std::vector<std::pair<std::size_t, bool>> issues;
  // Reduced to line and outcome, so the check covers order and completeness without fixing the
  // wording of every reason.
  for (const auto& i : p.issues) issues.emplace_back(i.line, i.skipped);
  const std::vector<std::pair<std::size_t, bool>> expected = {
      {2, true},  {3, true},  {4, true},  {5, true}, {6, true}, {7, true},
      {8, false}, {8, false}, {8, false}, {9, true}, {10, true}};
  EXPECT_EQ(issues, expected);
  EXPECT_EQ(p.issues[9].reason, "кавычка не закрыта");
  EXPECT_EQ(p.issues[10].reason, "HTML-разметка, а не строка реестра");
  // after a header too, as the 2015 files end
  const Parsed trailer = Parse("АВС/ DEF;От;До;Емкость;Оператор;Регион\n</table></body></html>\n");
  ASSERT_EQ(trailer.issues.size(), 1u);
  EXPECT_EQ(trailer.issues[0].reason, "HTML-разметка, а не строка реестра");
}

// Cut from def-9xx-2020-11.cp1251.csv: without a header line, behind a mark, with CR line
// ends, or with one UTF-8 line in it, every line is a range in its own encoding.
TEST(NumberingRegistry, EveryLineEndAndEncodingGivesItsRange) {
  // The escapes are the Windows-1251 bytes of the same operator and region that line2 has in
  // UTF-8, so one pair of expected values serves every range below.
  const std::string line1 = "900;0000000;0061999;62000;\xCE\xCE\xCE;\xCA\xF0\xE0\xE9";
  const std::string line2 = "900;0062000;0062999;1000;ООО;Край";
  // The first input carries a UTF-8 mark before Windows-1251 lines, so the mark must not settle
  // the encoding of what follows; the second ends its lines with a lone CR.
  for (const std::string& bytes : {"\xEF\xBB\xBF" + line1 + "\n" + line1,
                                   line1 + "\r" + line2 + "\r", line2 + "\r\n" + line1 + "\r\n"}) {
    const Parsed p = Parse(bytes);
    ASSERT_EQ(p.ranges.size(), 2u) << bytes;
    for (const NumberRange& r : p.ranges) {
      EXPECT_TRUE(r.region == "Край") << r.region;
      EXPECT_TRUE(r.operator_name == "ООО") << r.operator_name;
    }
    EXPECT_TRUE(p.issues.empty());
  }
}

// The header's names decide which column is which, in every form the registry and its copies
// have used; unknown columns are passed over with one warning, a trailing ';' is an empty field.
TEST(NumberingRegistry, TakesColumnsByTheirNames) {
  struct Case {
    const char* what;
    std::string bytes;
    // Expected on every range of the case; empty where the header has no such column.
    std::string inn, territory;
    std::size_t warnings;
  };
  const std::string op = "ООО \"Т2 Мобайл\"";
  // The third case has two data lines, one with the unknown columns filled and one with them
  // empty, yet expects a single warning: it belongs to the header, not to the lines.
  const Case cases[] = {
      {"region before operator",
       "АВС/ DEF;От;До;Емкость;Регион;Оператор\n900;0;9;10;Краснодарский край;" + op + "\n", "", "",
       0},
      {"English, with a trailing ';'",
       "code;begin;end;capacity;operator;region;inn\n900;0;9;10;" + op +
           ";Краснодарский край;7743895280;\n",
       "7743895280", "", 0},
      {"an unknown ninth column",
       "АВС/ DEF;От;До;Емкость;Оператор;Регион;Территория ГАР;ИНН;Примечание;Дата\n"
       "900;0;9;10;" +
           op +
           ";Краснодарский край;г.о. Сочи;7743895280;x;2026\n"
           "900;0;9;10;" +
           op + ";Краснодарский край;г.о. Сочи;7743895280;;\n",
       "7743895280", "г.о. Сочи", 1},
      {"headerless 8 fields and a trailing ';'",
       "900;0;9;10;" + op + ";Краснодарский край;г.о. Сочи;7743895280;\n", "7743895280",
       "г.о. Сочи", 0},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.bytes);
    ASSERT_FALSE(p.ranges.empty()) << c.what;
    for (const NumberRange& r : p.ranges) {
      EXPECT_EQ(r.operator_name, op) << c.what;
      EXPECT_EQ(r.region, "Краснодарский край") << c.what;
      EXPECT_EQ(r.inn, c.inn) << c.what;
      EXPECT_EQ(r.territory, c.territory) << c.what;
    }
    ASSERT_EQ(p.issues.size(), c.warnings) << c.what << ": " << p.issues.front().reason;
    if (c.warnings > 0) {
      EXPECT_FALSE(p.issues[0].skipped);
      // Both unknown names share one detail, in header order.
      EXPECT_EQ(p.issues[0].detail, "«Примечание», «Дата»");
    }
  }
}

TEST(NumberingRegistry, AHeaderWithoutANeededColumnFailsNamingIt) {
  // The second header is English but its error is expected to name the column in Russian, so the
  // message uses the registry's own column name whatever the header's language.
  for (const auto& [header, column] : {std::pair{"АВС/ DEF;От;До;Емкость;Регион;ИНН", "«Оператор»"},
                                       std::pair{"code;begin;capacity;operator;region", "«До»"}}) {
    try {
      Parse(std::string(header) + "\n900;0;9;10;A;B\n");
      // Reached only when Parse returns normally, that is when the incomplete header was accepted.
      ADD_FAILURE() << header;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(column), std::string::npos) << e.what();
    }
  }
}

// A first line that does not name columns is data: cut from the 2026 file with its code
// mistyped, it is rejected with its reason, as anywhere else.
TEST(NumberingRegistry, ABadFirstLineOfAHeaderlessFileIsData) {
  const Parsed p = Parse(
      "9OO;0000000;0061999;62000;ООО \"Т2 МОБАЙЛ\";Краснодарский край;Краснодарский край;"
      "7743895280\n"
      "900;0062000;0062999;1000;ООО \"Т2 МОБАЙЛ\";Ростовская обл.;Ростовская область;"
      "7743895280\n");
  ASSERT_EQ(p.ranges.size(), 1u);
  ASSERT_EQ(p.issues.size(), 1u);
  EXPECT_EQ(p.issues[0].line, 1u);
  EXPECT_TRUE(p.issues[0].skipped);
  EXPECT_EQ(p.issues[0].reason, "код — не число от 0 до 999");
}

// A spreadsheet's "Unicode text": UTF-16 with its mark, tab-separated.
TEST(NumberingRegistry, ReadsASpreadsheetsUnicodeText) {
  const std::u16string text =
      u"АВС/ DEF\tОт\tДо\tЕмкость\tОператор\tРегион\r\n"
      u"900\t0\t9\t10\t\"ООО \"\"Т2 Мобайл\"\"\"\tКраснодарский край\r\n";
  // This mark announces little-endian UTF-16, so the loop must append the low byte of each unit
  // first. Splitting by shifts gives the same bytes on a host of either byte order.
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  const Parsed p = Parse(bytes);
  ASSERT_EQ(p.ranges.size(), 1u);
  ExpectRange(p.ranges[0], 2, 900, 0, 9, "ООО \"Т2 Мобайл\"", "Краснодарский край");
  EXPECT_TRUE(p.issues.empty());
}

TEST(NumberingRegistry, RealFilesGiveARangePerLine) {
  struct Case {
    const char* file;
    std::size_t ranges;
  };
  for (const Case& c : {Case{"def-9xx-2023-02.csv", 9677}, Case{"def-9xx-2020-11.csv", 7954},
                        Case{"def-9xx-2020-11.cp1251.csv", 7954}}) {
    // Binary mode keeps line ends and Windows-1251 bytes exactly as stored.
    std::ifstream in(std::filesystem::path(KALDORA_SHARED_DIR) / "data" / c.file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that fails to open also reads as empty. The skip returns from the whole test, so
    // files later in the list are not tried.
    if (bytes.empty()) GTEST_SKIP() << "shared data not present";
    const Parsed p = Parse(bytes);
    EXPECT_EQ(p.ranges.size(), c.ranges) << c.file;
    // The message is built only when the check fails, and then there is a first issue for front()
    // to return.
    EXPECT_TRUE(p.issues.empty()) << c.file << ":" << p.issues.front().line << ": "
                                  << p.issues.front().reason;
    ExpectRange(p.ranges.front(), 2, 900, 0, 61999, "ООО \"Т2 Мобайл\"", "Краснодарский край");
  }
}

}  // namespace
}  // namespace refdata
