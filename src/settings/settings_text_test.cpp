/*
 * Checks the settings text on raw bytes: where lines end, how the byte order mark is handled, what
 * survives a cut-off read and that written text parses back the same.
 */
#include "settings/settings_text.h"

#include <gtest/gtest.h>

namespace settings {
namespace {

TEST(ParseSettingsText, LinesEndWithCrLfOrLf) {
  // Each case gives the input bytes and the two lines expected from them. A last line without a
  // line end is kept here, unlike in the truncated parse below.
  struct Case {
    std::string bytes, path, password_line;
  } cases[] = {
      {"", "", ""},
      {"C:\\db\\codes.mdb", "C:\\db\\codes.mdb", ""},  // a single line without a line end
      {"C:\\a.mdb\r\n", "C:\\a.mdb", ""},
      {"C:\\a.mdb\r\nsecret\r\n", "C:\\a.mdb", "secret"},
      {"C:\\a.mdb\nsecret\n", "C:\\a.mdb", "secret"},
      {"C:\\a.mdb\r\nsecret", "C:\\a.mdb", "secret"},
      {"C:\\a.mdb\nsecret\r\nthird\r\nfourth", "C:\\a.mdb", "secret"},  // the rest is ignored
      {"\r\n\r\n", "", ""},
      {"a\rb\r\nc\rd\n", "a\rb", "c\rd"},  // only a CR right before LF ends a line
      {"\xC4\xE0\xED\xED\xFB\xE5\r\n\xEF\xE0\xF0\xEE\xEB\xFC\r\n", "\xC4\xE0\xED\xED\xFB\xE5",
       "\xEF\xE0\xF0\xEE\xEB\xFC"},  // code page 1251 passes as bytes
  };
  for (const Case& c : cases) {
    SettingsText text = ParseSettingsText(c.bytes);
    EXPECT_EQ(text.path, c.path) << c.bytes;
    EXPECT_EQ(text.password_line, c.password_line) << c.bytes;
    EXPECT_FALSE(text.utf8);
  }
}

TEST(ParseSettingsText, LongLinesHaveNoLimit) {
  std::string path = "C:\\" + std::string(100000, 'x') + ".mdb";
  SettingsText text = ParseSettingsText(path + "\r\npw\r\n");
  EXPECT_EQ(text.path, path);
  EXPECT_EQ(text.password_line, "pw");
}

TEST(ParseSettingsText, ByteOrderMarkMeansUtf8) {
  // The literal is split after the mark because "C" is a hex digit and would otherwise be read as
  // part of the \xBF escape.
  SettingsText text = ParseSettingsText(
      "\xEF\xBB\xBF"
      "C:\\\xE6\x97\xA5.mdb\r\npw\r\n");
  EXPECT_TRUE(text.utf8);
  // The mark itself must not end up in the path, or the file it names would not be found.
  EXPECT_EQ(text.path, "C:\\\xE6\x97\xA5.mdb");
  EXPECT_EQ(text.password_line, "pw");
}

TEST(ParseTruncatedSettingsText, KeepsOnlyLinesThatEnded) {
  EXPECT_EQ(ParseTruncatedSettingsText("C:\\a.m").path, "");
  // "sec" could be the start of a longer password, so it is dropped, while the path, whose line
  // was ended, is kept.
  SettingsText one = ParseTruncatedSettingsText("C:\\a.mdb\r\nsec");
  EXPECT_EQ(one.path, "C:\\a.mdb");
  EXPECT_EQ(one.password_line, "");
  SettingsText both = ParseTruncatedSettingsText("C:\\a.mdb\r\nsecret\r\n");
  EXPECT_EQ(both.password_line, "secret");
}

TEST(HasBothLines, NeedsTwoLineEnds) {
  // The second line may still be growing here, so a reader must not stop yet.
  EXPECT_FALSE(HasBothLines("a\r\nb"));
  EXPECT_TRUE(HasBothLines("a\r\nb\r\n"));
  // Empty lines count too: only the line ends matter, not what they enclose.
  EXPECT_TRUE(HasBothLines("\n\n"));
}

TEST(SerializeSettingsText, WritesCrLfAndRoundTrips) {
  SettingsText text{"..\\codes.mdb", "{DPAPI}AQID", false};
  EXPECT_EQ(SerializeSettingsText(text), "..\\codes.mdb\r\n{DPAPI}AQID\r\n");
  // An empty password still gets its own CR LF, so the file always has two ended lines.
  SettingsText utf8{"C:\\\xE6\x97\xA5.mdb", "", true};
  std::string bytes = SerializeSettingsText(utf8);
  EXPECT_EQ(bytes,
            "\xEF\xBB\xBF"
            "C:\\\xE6\x97\xA5.mdb\r\n\r\n");
  SettingsText back = ParseSettingsText(bytes);
  EXPECT_EQ(back.path, utf8.path);
  EXPECT_EQ(back.password_line, "");
  EXPECT_TRUE(back.utf8);
}

}  // namespace
}  // namespace settings
