#include "core/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace core {
namespace {

TEST(Utf8Test, DecodesEncodesAndChecks) {
  struct Case {
    std::string bytes;
    std::u32string code_points;
    bool valid;
  } cases[] = {
      {"", U"", true},
      {"Мир\xF0\x9F\x98\x80", U"Мир\U0001F600", true},
      {"\xEF\xBF\xBD", U"\uFFFD", true},                         // U+FFFD itself is no error
      {"\xC0\xAF", U"\uFFFD\uFFFD", false},                      // an overlong form
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", false},            // a surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", false},  // beyond U+10FFFF
      {"a\xD0", U"a\uFFFD", false},                              // cut at the end
      {"\x80x", U"\uFFFDx", false},
  };
  for (const Case& c : cases) {
    std::u32string read;
    for (std::size_t pos = 0; pos < c.bytes.size();) read.push_back(NextUtf8(c.bytes, pos));
    EXPECT_TRUE(read == c.code_points) << c.bytes;
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
    if (c.valid) {
      std::string written;
      for (const char32_t cp : c.code_points) AppendUtf8(written, cp);
      EXPECT_EQ(written, c.bytes);
    }
  }
  std::string replaced;
  AppendUtf8(replaced, 0xD800);
  AppendUtf8(replaced, 0x110000);
  EXPECT_EQ(replaced, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace core
