// The text of the settings file config.ini: two lines, the database path and the password
// line, with no sections or keys.
//
// Lines are written with CR LF; when read, a line ends at LF, with a CR right before it
// dropped. Lines have no length limit and anything after line 2 is ignored. The bytes are
// in the ANSI code page, or UTF-8 when the file begins with the UTF-8 byte order mark
// (written when the ANSI code page cannot hold the path). Encoding the text is the caller's
// business: these functions work on bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace settings {

struct SettingsText {
  std::string path;
  std::string password_line;
  bool utf8 = false;  // the file began with the UTF-8 byte order mark
};

// Parses the file's bytes. Never fails: missing lines are empty.
SettingsText ParseSettingsText(std::string_view bytes);

// True once `bytes` holds both lines complete (two line ends), so a reader may stop there.
bool HasBothLines(std::string_view bytes);

// Parses bytes that a read failure cut short: only a line that was ended is kept, so a
// failure on line 2 leaves the path and an empty password.
SettingsText ParseTruncatedSettingsText(std::string_view bytes);

// The file's bytes: the byte order mark when `utf8`, then both lines, each ending in CR LF.
std::string SerializeSettingsText(const SettingsText& text);

}  // namespace settings
