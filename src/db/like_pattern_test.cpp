#include "db/like_pattern.h"

#include <gtest/gtest.h>

#include <vector>

#include "db/query_error.h"

namespace db {
namespace {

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
      {"Е%", "Ёлки", false},  // Ё is its own letter, not Е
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
  };
  for (const Case& c : cases) {
    const LikePattern pattern(c.pattern);
    EXPECT_EQ(pattern.Matches(c.text), c.matches) << c.pattern << " / " << c.text;
  }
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
