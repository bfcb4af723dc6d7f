#include "db/like_pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/case_folding.h"
#include "db/query_error.h"
#include "jet/stored_prefix.h"
#include "jet/writer_encoding.h"

namespace db {
namespace {

// `text` as Jet 4 stores it: UCS-2, and the compressed form (00 switching between one-byte
// characters and two-byte units), which cannot hold a unit whose low byte is 00.
std::vector<std::uint8_t> Ucs2(std::string_view text) {
  return jet::writer_detail::Utf8ToUcs2Le(text);
}
std::vector<std::uint8_t> Compressed(std::string_view text) {
  const std::vector<std::uint8_t> units = Ucs2(text);
  std::vector<std::uint8_t> out = {0xFF, 0xFE};
  bool one_byte = true;
  for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
    const bool narrow = units[i + 1] == 0;
    if (!narrow && units[i] == 0) return units;
    if (narrow != one_byte) {
      out.push_back(0x00);
      one_byte = narrow;
    }
    out.push_back(units[i]);
    if (!narrow) out.push_back(units[i + 1]);
  }
  return out;
}

TEST(LikePatternTest, MatchesAsJetDoes) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      {"%", "", true},
      {"%", "что угодно", true},
      {"Мос%", "Москва", true},
      {"мос%", "МОСКВА", true},
      {"МОС%", "москва", true},
      {"ё%", "Ёлки", true},
      {"Е%", "Ёлки", true},  // ё is е to a search
      {"abc%", "ABCdef", true},
      {"abc%", "ab", false},
      {"abc", "ABC", true},
      {"abc", "abcd", false},
      {"%ква", "Москва", true},
      {"М_сква", "Масква", true},
      {"М_сква", "Мсква", false},
      {"%о%о%", "Коломна", true},
      {"%а%а%а%", "Караганда", true},
      {"%а%а%а%а%", "Караганда", true},
      {"%а%а%а%а%а%", "Караганда", false},
      {"7%", "7", true},
      {"7%", "77", true},
      {"7%", "17", false},
      {"#9%", "495", true},
      {"#9%", "x95", false},
      {"[АБВ]%", "борисов", true},
      {"[а-в]%", "Воронеж", true},
      {"[!а-в]%", "Воронеж", false},
      {"[!а-в]%", "Тула", true},
      {"[a-cx]", "X", true},
      {"[-a]b", "-b", true},
      {"[a-]b", "-b", true},
      {"[%]%", "%100", true},
      {"[%]%", "100", false},
      {"[_]", "_", true},
      {"[_]", "a", false},
      {"a[]b", "ab", true},
      {"]", "]", true},
      {"!", "!", true},
      {"100%", "100", true},  // a user's pattern characters keep their meaning
      {"%_%", "", false},
      {"ä%", "Äpfel", true},
      {"Ab м%", "aB Мир", true},  // one-byte characters and two-byte units in one text
      {"Ab м", "aB Мир", false},
      {"\xF0\x9F\x98\x80%", "\xF0\x9F\x98\x80x", true},  // a surrogate pair is one character
      {"_x", "\xF0\x9F\x98\x80x", true},
      // Every letter the engine folds, beyond Latin-1 and Russian; a list holds each case.
      {"ł%", "Łódź", true},
      {"σοφια", "ΣΟΦΙΑ", true},
      {"[σ]", "ς", true},
      {"[Σ]", "ς", true},
      {"[ς]", "σ", true},
      {"[!σ]%", "Ση", false},
      {"[ѐ-ё]", "Ё", true},
      // ё is е to a search, both ways and in either case.
      {"Орел%", "Орёл", true},
      {"ОРЁЛ", "орел", true},
      {"%королев%", "г. Королёв", true},
      {"щёлково%", "ЩЕЛКОВО", true},
      {"Ё_ка", "елка", true},
      {"[ё]%", "Ель", true},
      {"[!е]%", "ёж", false},
      {"е", "э", false},
  };
  for (const Case& c : cases) {
    const LikePattern pattern(c.pattern);
    EXPECT_EQ(pattern.Matches(c.text), c.matches) << c.pattern << " / " << c.text;
    // A prefix pattern's test of the stored bytes, in either form, agrees where it decides.
    const auto characters = pattern.PrefixCharacters();
    if (characters.empty()) continue;
    const jet::StoredPrefix prefix(characters);
    for (const auto& stored : {Ucs2(c.text), Compressed(c.text)}) {
      const jet::StoredPrefix::Verdict verdict = prefix.Test(stored.data(), stored.size());
      if (verdict == jet::StoredPrefix::Verdict::kUndecided) continue;
      EXPECT_EQ(verdict == jet::StoredPrefix::Verdict::kStarts, c.matches)
          << c.pattern << " / " << c.text;
    }
  }
}

// The code points a prefix's character is tested against are all that fold to it.
TEST(LikePatternTest, PrefixCharactersAreEveryUnitThatFoldsToThem) {
  const LikePattern pattern("aZäÉжЁёЯ1 \"σе%");
  const auto characters = pattern.PrefixCharacters();
  ASSERT_EQ(characters.size(), 13u);
  for (const auto& forms : characters) {
    const char32_t folded = core::FoldForSearch(forms[0]);
    EXPECT_EQ(forms[0], folded);
    for (char32_t unit = 1; unit < 0x10000; ++unit) {
      if (unit >= 0xD800 && unit < 0xE000) continue;
      const bool listed = std::find(forms.begin(), forms.end(), unit) != forms.end();
      EXPECT_EQ(core::FoldForSearch(unit) == folded, listed)
          << std::hex << static_cast<unsigned>(unit) << " " << static_cast<unsigned>(folded);
    }
  }
  EXPECT_TRUE(LikePattern("a%b").PrefixCharacters().empty());
  EXPECT_TRUE(LikePattern("ab").PrefixCharacters().empty());
}

TEST(LikePatternTest, MalformedPatternFailsWithItsText) {
  for (const char* pattern : {"[abc%", "Мос[", "[z-a]%", "[!"}) {
    try {
      LikePattern p(pattern);
      ADD_FAILURE() << pattern;
    } catch (const PatternError& e) {
      EXPECT_NE(std::string(e.what()).find(pattern), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace db
