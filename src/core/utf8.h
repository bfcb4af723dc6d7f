// UTF-8, the one text encoding of the core's strings: decoding, encoding and checking.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::size_t kMaxUtf8Bytes = 4;  // of one code point

// Decodes the code point at `pos` (< text.size()) and advances `pos` past it; a malformed
// sequence (an overlong form, a surrogate, a cut or stray byte) yields U+FFFD and advances
// one byte.
char32_t NextUtf8(std::string_view text, std::size_t& pos);

// True when every sequence of `text` is well formed, as NextUtf8 reads it.
bool IsValidUtf8(std::string_view text);

// Writes `c`, a Unicode scalar value (no surrogate, at most U+10FFFF), at `p`, which has
// room for kMaxUtf8Bytes, and returns the end. Inline, so that a caller's own tests of `c`
// spare the ones here.
inline char* PutScalarUtf8(char* p, char32_t c) {
  if (c < 0x80) {
    *p++ = static_cast<char>(c);
    return p;
  }
  if (c < 0x800) {
    *p++ = static_cast<char>(0xC0 | (c >> 6));
  } else if (c < 0x10000) {
    *p++ = static_cast<char>(0xE0 | (c >> 12));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  } else {
    *p++ = static_cast<char>(0xF0 | (c >> 18));
    *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  *p++ = static_cast<char>(0x80 | (c & 0x3F));  // every form ends in one continuation byte
  return p;
}

// As PutScalarUtf8 for any value: a surrogate or a value beyond U+10FFFF is written as
// U+FFFD.
inline char* PutUtf8(char* p, char32_t c) {
  if ((c >= 0xD800 && c < 0xE000) || c >= 0x110000) c = 0xFFFD;
  return PutScalarUtf8(p, c);
}

void AppendUtf8(std::string& out, char32_t c);

}  // namespace core
