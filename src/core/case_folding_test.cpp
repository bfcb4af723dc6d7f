#include "core/case_folding.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(NameComparisonTest, IgnoresCaseInLatinCyrillicAndGreek) {
  EXPECT_TRUE(EqualsIgnoreCase("Table1", "TABLE1"));
  EXPECT_TRUE(EqualsIgnoreCase("Города", "гОРОДА"));
  EXPECT_TRUE(EqualsIgnoreCase("Ёлка", "ёЛКА"));
  EXPECT_TRUE(EqualsIgnoreCase("ÄÖÜ", "äöü"));
  EXPECT_TRUE(EqualsIgnoreCase("ΣΟΦΙΑ", "σοφια"));
  EXPECT_TRUE(EqualsIgnoreCase("Łódź", "łÓDŹ"));
  EXPECT_FALSE(EqualsIgnoreCase("Table1", "Table2"));
  EXPECT_FALSE(EqualsIgnoreCase("Table", "Table1"));
  EXPECT_FALSE(EqualsIgnoreCase("е", "ё"));
  EXPECT_EQ(FoldCaseUtf8("МиР Ab"), "мир ab");
  // Malformed UTF-8 does not read past the end.
  EXPECT_FALSE(EqualsIgnoreCase("\xD0", "a"));
  EXPECT_EQ(FoldCaseUtf8("\xE2\x82"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  // Ordered by folded code points; a prefix first.
  EXPECT_EQ(CompareIgnoringCase("Abc", "aBD"), -1);
  EXPECT_EQ(CompareIgnoringCase("ЯБЛОКО", "яблоко"), 0);
  EXPECT_EQ(CompareIgnoringCase("zeta", "Ёлка"), -1);
  EXPECT_EQ(CompareIgnoringCase("Таблица1", "таблица"), 1);
  EXPECT_TRUE(StartsWithFolded("ГОРОД Москва", "город м"));
  EXPECT_FALSE(StartsWithFolded("Гор", "город"));
}

// Folding twice folds as once, and every code point is among the cases of its folded form:
// what a LIKE list needs to find a letter in either case.
TEST(CaseFoldTest, OtherCasesAreExactlyWhatFoldsAlike) {
  for (char32_t c = 0; c < 0x10000; ++c) {
    const char32_t folded = FoldCase(c);
    ASSERT_EQ(FoldCase(folded), folded) << std::hex << static_cast<std::uint32_t>(c);
    const CaseVariants others = OtherCasesOf(folded);
    bool found = c == folded;
    for (std::size_t k = 0; k < others.count; ++k) {
      EXPECT_EQ(FoldCase(others.code_points[k]), folded) << std::hex << static_cast<std::uint32_t>(c);
      found = found || others.code_points[k] == c;
    }
    EXPECT_TRUE(found) << std::hex << static_cast<std::uint32_t>(c);
  }
  EXPECT_EQ(OtherCasesOf(U'σ').count, 2u);
  EXPECT_EQ(OtherCasesOf(U'1').count, 0u);
}

}  // namespace
}  // namespace core
