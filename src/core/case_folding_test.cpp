#include "core/case_folding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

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
      EXPECT_EQ(FoldCase(others.code_points[k]), folded)
          << std::hex << static_cast<std::uint32_t>(c);
      found = found || others.code_points[k] == c;
    }
    EXPECT_TRUE(found) << std::hex << static_cast<std::uint32_t>(c);
  }
  EXPECT_EQ(OtherCasesOf(U'σ').count, 2u);
  EXPECT_EQ(OtherCasesOf(U'1').count, 0u);
}

// A search takes ё as е, in every case both ways; names and FoldCase keep them apart.
TEST(SearchFoldTest, JoinsYoToYeAndFoldsCase) {
  struct Case {
    std::string_view text;
    std::string_view folded;
  } cases[] = {
      {"Орёл", "орел"},
      {"ОРЁЛ", "орел"},
      {"Щёлково", "щелково"},
      {"ЩЕЛКОВО", "щелково"},
      {"Ёлки-Палки", "елки-палки"},
      {"Королёв", "королев"},
      {"Łódź ΣΟΦΙΑ", "łódź σοφια"},
      {"ѐЀэЭ", "ѐѐээ"},  // е with a grave accent and э are letters of their own
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FoldForSearchUtf8(c.text), c.folded) << c.text;
    EXPECT_TRUE(EqualsFolded(c.text, c.folded)) << c.text;
    EXPECT_TRUE(StartsWithFolded(c.text, c.folded.substr(0, 4))) << c.text;
  }
  EXPECT_FALSE(EqualsFolded("Орёл", "оре"));
  EXPECT_FALSE(EqualsFolded("Оре", "орел"));
  EXPECT_FALSE(StartsWithFolded("Оре", "орел"));
  EXPECT_FALSE(EqualsFolded("Орэл", "орел"));
  EXPECT_EQ(FoldCase(U'ё'), U'ё');
  EXPECT_FALSE(EqualsIgnoreCase("Всё", "Все"));

  for (char32_t c = 0; c < 0x10000; ++c) {
    const char32_t folded = FoldForSearch(c);
    ASSERT_EQ(FoldForSearch(folded), folded) << std::hex << static_cast<std::uint32_t>(c);
    const CaseVariants others = OtherSearchFormsOf(folded);
    bool found = c == folded;
    for (std::size_t k = 0; k < others.count; ++k) {
      EXPECT_EQ(FoldForSearch(others.code_points[k]), folded)
          << std::hex << static_cast<std::uint32_t>(c);
      found = found || others.code_points[k] == c;
    }
    EXPECT_TRUE(found) << std::hex << static_cast<std::uint32_t>(c);
  }
  EXPECT_EQ(OtherSearchFormsOf(U'е').count, 3u);
}

}  // namespace
}  // namespace core
