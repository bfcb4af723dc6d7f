// Text comparison without regard to letter case, as Jet compares text: Latin (A-Z and the
// Latin-1 letters) and Cyrillic (Ё/ё included) upper- and lower-case letters are equal.
// Texts are UTF-8; a malformed byte counts as one U+FFFD and never reads past the end.
#pragma once

#include <string>
#include <string_view>

namespace db {

// Lower-case partner of a letter; every other code point as it is.
char32_t FoldCase(char32_t c);
// Upper-case partner of a lower-case letter; every other code point as it is.
char32_t UpperCase(char32_t c);

// Decodes the code point at `pos` and advances `pos` past it. `pos` must be < text.size().
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t c);

// <0, 0, >0 as `a` sorts before, equal to or after `b`, comparing folded code points.
int CompareFolded(std::string_view a, std::string_view b);
inline bool EqualsFolded(std::string_view a, std::string_view b) {
  return CompareFolded(a, b) == 0;
}
// True when `text` begins with `folded_prefix`, which must already be folded (FoldCase).
bool StartsWithFolded(std::string_view text, std::string_view folded_prefix);

}  // namespace db
