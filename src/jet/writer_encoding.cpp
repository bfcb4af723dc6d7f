/*
 * Converts UTF-8 into the two-byte text Jet stores, shortens that text where it can, and checks
 * object names. CompressText expects the output of Utf8ToUcs2Le and edits it in place;
 * CheckObjectName runs the same conversion only to validate and count.
 */
#include "jet/writer_encoding.h"

#include <iterator>
#include <utility>

#include "core/utf8.h"
#include "jet/errors.h"
#include "jet/format.h"

namespace jet::writer_detail {

std::vector<std::uint8_t> Utf8ToUcs2Le(std::string_view utf8, std::size_t* units) {
  if (!core::IsValidUtf8(utf8)) throw Error("text is not valid UTF-8");
  std::vector<std::uint8_t> out;
  // An upper bound: one to three UTF-8 bytes give two bytes here, and four give four.
  out.reserve(utf8.size() * 2);
  auto put = [&out](char32_t unit) {
    out.push_back(static_cast<std::uint8_t>(unit));
    out.push_back(static_cast<std::uint8_t>(unit >> 8));
  };
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = core::NextUtf8(utf8, i);
    if (c >= 0x10000) {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      c -= 0x10000;
      put(0xD800 + (c >> 10));
      put(0xDC00 + (c & 0x3FF));
    } else {
      put(c);
    }
  }
  if (units != nullptr) *units = out.size() / 2;
  return out;
}

void CompressText(std::vector<std::uint8_t>& ucs2) {
  const std::size_t units = ucs2.size() / 2;
  // The marker takes two bytes, so two characters gain nothing (4 against 4) while three do (5
  // against 6).
  if (units < 3) return;
  for (std::size_t i = 0; i < units; ++i) {
    if (ucs2[2 * i + 1] != 0 || ucs2[2 * i] == 0) return;
  }
  std::vector<std::uint8_t> out;
  out.reserve(units + sizeof format::kCompressedTextMarker);
  out.assign(std::begin(format::kCompressedTextMarker), std::end(format::kCompressedTextMarker));
  for (std::size_t i = 0; i < units; ++i) out.push_back(ucs2[2 * i]);
  ucs2 = std::move(out);
}

void CheckObjectName(const std::string& name, const char* what) {
  std::size_t units = 0;
  try {
    Utf8ToUcs2Le(name, &units);
  } catch (const Error&) {
    throw Error(std::string(what) + " name is not valid UTF-8");
  }
  // Counted in UTF-16 units, so a character beyond U+FFFF uses two of the 64. Refusing an empty
  // name here also keeps front() below valid.
  if (units == 0 || units > 64) {
    throw Error(std::string(what) + " name \"" + name + "\" must have 1 to 64 characters");
  }
  if (name.front() == ' ') {
    throw Error(std::string(what) + " name \"" + name + "\" must not begin with a space");
  }
  // Bytes of multi-byte characters are 0x80 or more and match none of these tests; as signed char
  // they would be negative and fall below 0x20.
  for (unsigned char c : name) {
    if (c < 0x20 || c == '.' || c == '!' || c == '`' || c == '[' || c == ']') {
      throw Error(std::string(what) + " name \"" + name + "\" holds a character Jet forbids");
    }
  }
}

}  // namespace jet::writer_detail
