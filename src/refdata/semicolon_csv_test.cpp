#include "refdata/semicolon_csv.h"

#include <gtest/gtest.h>

namespace refdata {
namespace {

TEST(SplitFields, QuotedAndBareForms) {
  struct Case {
    std::string line;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"900;0;61999", {"900", "0", "61999"}},
      {"\"ООО \"\"Т2 Мобайл\"\"\";x", {"ООО \"Т2 Мобайл\"", "x"}},
      {"ООО \"Т2 Мобайл\";x", {"ООО \"Т2 Мобайл\"", "x"}},           // bare, quotes inside
      {"\"Мегафон\" ПАО;x", {"\"Мегафон\" ПАО", "x"}},               // not quoted CSV
      {"\"a;b\";c", {"a;b", "c"}},                                   // separator inside quotes
      {"\"unterminated;x", {"\"unterminated", "x"}},
      {"a;;", {"a", "", ""}},
      {"", {""}},
      {"\"\"", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitFields(c.line), c.fields) << c.line;
}

TEST(ForEachLine, NumbersLinesAndDropsLineEnds) {
  std::vector<std::pair<std::size_t, std::string>> seen;
  ForEachLine("a\r\nb\n\nc", [&](std::size_t n, std::string_view l) {
    seen.emplace_back(n, std::string(l));
  });
  const std::vector<std::pair<std::size_t, std::string>> expected = {
      {1, "a"}, {2, "b"}, {3, ""}, {4, "c"}};
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace refdata
