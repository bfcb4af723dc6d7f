/*
 * Runs small literal texts through the field splitter and the line walker and compares the pieces
 * that come back.
 */
#include "refdata/semicolon_csv.h"

#include <gtest/gtest.h>

namespace refdata {
namespace {

TEST(SplitFields, QuotedAndBareForms) {
  struct Case {
    std::string line;
    std::vector<std::string> fields;
  };
  // A separator at the end opens one more empty field, so "a;;" gives three fields, and an empty
  // line still gives one.
  const Case cases[] = {
      {"900;0;61999", {"900", "0", "61999"}},
      {"\"ООО \"\"Т2 Мобайл\"\"\";x", {"ООО \"Т2 Мобайл\"", "x"}},
      {"ООО \"Т2 Мобайл\";x", {"ООО \"Т2 Мобайл\"", "x"}},  // bare, quotes inside
      {"\"Мегафон\" ПАО;x", {"\"Мегафон\" ПАО", "x"}},      // not quoted CSV
      {"\"a;b\";c", {"a;b", "c"}},                          // separator inside quotes
      // the 2015 registry pads every field with tabs
      {"401\t;\t\"ООО \"\"Т2\"\"\"\t;\tx", {"401\t", "ООО \"Т2\"", "\tx"}},
      {"\t\"Городская сеть\" ПАО\t;x", {"\t\"Городская сеть\" ПАО\t", "x"}},
      {"a;;", {"a", "", ""}},
      {"", {""}},
      {"\"\"", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitFields(c.line), c.fields) << c.line;
  // a spreadsheet's Unicode text: tabs separate, so a tab is never padding
  EXPECT_EQ(SplitFields("\"ООО \"\"Т2\"\"\"\t\t x\t", '\t'),
            (std::vector<std::string>{"ООО \"Т2\"", "", " x", ""}));
  // In the first string each doubled quote stands for one quote, so the opening quote is still
  // open at the end and has swallowed the separator. The second shows that a tab before the quote
  // does not hide it.
  for (const char* never_closed : {"\"ООО \"\"ЕКАТЕРИНБУРГ-2000\"\";x", "a;\t\"b;c", "\""}) {
    EXPECT_THROW(SplitFields(never_closed), MalformedLine) << never_closed;
  }
}

TEST(ForEachLine, NumbersLinesAndDropsLineEnds) {
  std::vector<std::pair<std::size_t, std::string>> seen;
  ForEachLine("a\r\nb\n\rc\r\rd",
              [&](std::size_t n, std::string_view l) { seen.emplace_back(n, std::string(l)); });
  const std::vector<std::pair<std::size_t, std::string>> expected = {{1, "a"}, {2, "b"}, {3, ""},
                                                                     {4, "c"}, {5, ""},  {6, "d"}};
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace refdata
