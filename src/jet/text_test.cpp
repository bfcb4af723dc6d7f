#include "jet/text.h"

#include <gtest/gtest.h>

#include <vector>

#include "jet/utf8.h"

namespace jet {
namespace {

std::string Jet4(std::vector<std::uint8_t> bytes) { return DecodeJet4Text(bytes.data(), bytes.size()); }

TEST(Jet4TextTest, DecodesPlainAndCompressedForms) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::string utf8;
  } cases[] = {
      {{}, ""},
      {{'A', 0, 'b', 0}, "Ab"},
      {{0x1C, 0x04, 0x38, 0x04, 0x40, 0x04}, "Мир"},
      {{0xFF, 0xFE, 'o', 'n', 'l', 'y'}, "only"},
      {{0xFF, 0xFE, 0xE4, 'k'}, "äk"},
      {{0xFF, 0xFE}, ""},
      // 00 switches to two-byte units and back, in either direction.
      {{0xFF, 0xFE, 'a', 0x00, 0x1C, 0x04, 0x00, 'b'}, "aМb"},
      {{0xFF, 0xFE, 0x00, 0x1C, 0x04}, "М"},
      // A pair of surrogates is one character; a lone one is replaced.
      {{0x3D, 0xD8, 0x00, 0xDE}, "\xF0\x9F\x98\x80"},
      {{0x3D, 0xD8, 'x', 0}, "\xEF\xBF\xBDx"},
      {{0x3D, 0xD8}, "\xEF\xBF\xBD"},
      {{0xFF, 0xFE, 0x00, 0x3D, 0xD8, 0x00, 'x'}, "\xEF\xBF\xBDx"},
      {{0x00, 0xDE, 0x3D, 0xD8, 0x3D, 0xD8, 0x00, 0xDE}, "\xEF\xBF\xBD\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      // An odd last byte (and a cut two-byte unit in compressed text) is dropped.
      {{'A', 0, 'B'}, "A"},
      {{0xFF, 0xFE, 'a', 0x00, 0x1C}, "a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Jet4(c.bytes), c.utf8);
    std::string reused = "held before";
    DecodeJet4TextInto(reused, c.bytes.data(), c.bytes.size());
    EXPECT_EQ(reused, c.utf8);
  }
}

TEST(Jet4TextTest, DecodesLongTexts) {
  // Memos run longer than any Text column: both forms, with a pair at the very end.
  std::vector<std::uint8_t> plain;
  std::vector<std::uint8_t> compressed = {0xFF, 0xFE};
  std::string utf8;
  for (int i = 0; i < 700; ++i) {
    plain.insert(plain.end(), {0x1C, 0x04, 'x', 0});
    compressed.insert(compressed.end(), {0xE4, 'x'});
    utf8 += "Мx";
  }
  plain.insert(plain.end(), {0x3D, 0xD8, 0x00, 0xDE});
  EXPECT_EQ(Jet4(plain), utf8 + "\xF0\x9F\x98\x80");
  std::string latin;
  for (int i = 0; i < 700; ++i) latin += "äx";
  EXPECT_EQ(Jet4(compressed), latin);
}

TEST(CodePageTextTest, DecodesTheCodePagesJet3FilesUse) {
  const std::uint8_t mir[] = {0xCC, 0xE8, 0xF0};
  EXPECT_EQ(DecodeCodePageText(mir, 3, 1251), "Мир");
  EXPECT_EQ(DecodeCodePageText(mir, 3, 1252), "Ìèð");
  const std::uint8_t euro_pound[] = {0x80, 0xA3, 'x'};
  EXPECT_EQ(DecodeCodePageText(euro_pound, 3, 1252), "€£x");
  const std::uint8_t greek[] = {0xC1, 0xE1};
  EXPECT_EQ(DecodeCodePageText(greek, 2, 1253), "Αα");
  // Undefined bytes: C1 controls where Windows maps them so, U+FFFD otherwise.
  const std::uint8_t undefined[] = {0x81, 0x98};
  EXPECT_EQ(DecodeCodePageText(undefined, 1, 1252), "\xC2\x81");
  EXPECT_EQ(DecodeCodePageText(undefined + 1, 1, 1251), "\xC2\x98");
  const std::uint8_t undefined_high[] = {0xAA};
  EXPECT_EQ(DecodeCodePageText(undefined_high, 1, 1253), "\xEF\xBF\xBD");
  // A code page without a table reads as 1252.
  EXPECT_EQ(DecodeCodePageText(euro_pound, 1, 437), "€");
}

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
      EXPECT_EQ(FoldForSearch(others.code_points[k]), folded) << std::hex << static_cast<std::uint32_t>(c);
      found = found || others.code_points[k] == c;
    }
    EXPECT_TRUE(found) << std::hex << static_cast<std::uint32_t>(c);
  }
  EXPECT_EQ(OtherSearchFormsOf(U'е').count, 3u);
}

}  // namespace
}  // namespace jet
