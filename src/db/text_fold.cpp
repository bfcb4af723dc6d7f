/*
 * Compares UTF-8 texts by decoding one code point at a time, folding it to lower case and
 * comparing the numbers, without building folded copies. The comparison functions walk both texts
 * with their own positions, which DecodeUtf8 advances by at least one byte even on malformed
 * input, so the loops end.
 */
#include "db/text_fold.h"

namespace db {

char32_t FoldCase(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
  // 0xD7 is the multiplication sign, which sits among the Latin-1 capitals but has no lower-case
  // partner.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;  // Ё and the other extra Cyrillic capitals
  return c;
}

char32_t UpperCase(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
  // Mirrors FoldCase, leaving out the division sign 0xF7. 0xFF stays as it is, since its capital
  // lies outside Latin-1.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int extra = 0;
  char32_t c = 0;
  // For Ё, bytes D0 81, the lead leaves 0x10 and the loop below gives 0x10 << 6 | 0x01 = 0x401.
  // Leads 0xC0 and 0xC1 are refused because they could only encode ASCII in two bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    c = lead & 0x07;
  } else {
    ++pos;
    return 0xFFFD;
  }
  if (pos + extra >= text.size()) {  // truncated sequence
    ++pos;
    return 0xFFFD;
  }
  for (int i = 1; i <= extra; ++i) {
    const unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) {
      // Skips the lead alone: the byte that broke the sequence may start a character of its own
      // and is read next.
      ++pos;
      return 0xFFFD;
    }
    c = (c << 6) | (b & 0x3F);
  }
  pos += extra + 1;
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Order is by code point, not by alphabet: ё (0x451) sorts after я (0x44F). When one text is a
// prefix of the other, the shorter sorts first.
int CompareFolded(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    // Without the cast, a signed char would make bytes from 0x80 up negative and send them down
    // the ASCII path.
    const unsigned char ca = static_cast<unsigned char>(a[i]);
    const unsigned char cb = static_cast<unsigned char>(b[j]);
    if (ca < 0x80 && cb < 0x80) {  // the common case, without decoding
      const char32_t fa = FoldCase(ca);
      const char32_t fb = FoldCase(cb);
      if (fa != fb) return fa < fb ? -1 : 1;
      ++i;
      ++j;
      continue;
    }
    const char32_t fa = FoldCase(DecodeUtf8(a, i));
    const char32_t fb = FoldCase(DecodeUtf8(b, j));
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

// Only `text` is folded, so a capital left in the prefix matches nothing. An empty prefix matches
// every text.
bool StartsWithFolded(std::string_view text, std::string_view folded_prefix) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (j < folded_prefix.size()) {
    if (i >= text.size()) return false;
    const unsigned char ct = static_cast<unsigned char>(text[i]);
    const unsigned char cp = static_cast<unsigned char>(folded_prefix[j]);
    if (ct < 0x80 && cp < 0x80) {
      if (FoldCase(ct) != cp) return false;
      ++i;
      ++j;
      continue;
    }
    if (FoldCase(DecodeUtf8(text, i)) != DecodeUtf8(folded_prefix, j)) return false;
  }
  return true;
}

}  // namespace db
