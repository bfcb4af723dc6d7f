/*
 * Settles the encoding of a text by its byte-order mark first, then by whether the whole of it is
 * valid UTF-8, and failing that line by line, recording which lines went which way. Text that is
 * UTF-8 already is not copied, so the result then views the input; otherwise it views the caller's
 * storage, which must stay alive and unchanged while the result is in use. The description for the
 * log is worked out from those records alone.
 */
#include "refdata/text_encoding.h"

#include <cstdint>

#include "core/code_pages.h"
#include "core/utf8.h"
#include "refdata/semicolon_csv.h"

namespace refdata {

std::string Cp1251ToUtf8(std::string_view bytes) {
  return core::DecodeCodePageText(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                  1251);
}

namespace {

void Utf16ToUtf8(std::string_view bytes, bool big_endian, std::string& out) {
  auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return big_endian ? (a << 8 | b) : (b << 8 | a);
  };
  out.clear();
  // A two-byte unit becomes at most three bytes of UTF-8, and a four-byte pair becomes four.
  out.reserve(bytes.size() * 3 / 2);
  const std::size_t units = bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    char32_t c = unit(2 * i);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
      const char32_t low = unit(2 * i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    core::AppendUtf8(out, c);  // a lone surrogate comes out as U+FFFD
  }
  if (bytes.size() % 2 != 0) core::AppendUtf8(out, 0xFFFD);  // a cut last unit
}

// Names the first three lines and counts the rest: 2, 3, 7, 9 gives "строки 2, 3, 7 и ещё 1".
std::string LineList(const std::vector<std::size_t>& lines) {
  constexpr std::size_t kShown = 3;
  std::string out = lines.size() == 1 ? "строка" : "строки";
  for (std::size_t i = 0; i < lines.size() && i < kShown; ++i) {
    out += (i == 0 ? " " : ", ") + std::to_string(lines[i]);
  }
  if (lines.size() > kShown) out += " и ещё " + std::to_string(lines.size() - kShown);
  return out;
}

}  // namespace

DecodedText DecodeToUtf8(std::string_view bytes, std::string& storage) {
  DecodedText out;
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    out.byte_order_mark = true;
    out.utf16 = true;
    Utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE', storage);
    out.text = storage;
    return out;
  }
  if (bytes.starts_with(core::kUtf8ByteOrderMark)) {
    out.byte_order_mark = true;
    bytes.remove_prefix(core::kUtf8ByteOrderMark.size());
  }
  auto non_ascii = [](std::string_view line) {
    for (char c : line) {
      if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    return false;
  };
  if (core::IsValidUtf8(bytes)) {
    out.text = bytes;
    ForEachLine(bytes, [&](std::size_t, std::string_view line) {
      out.non_ascii_utf8_lines += non_ascii(line) ? 1 : 0;
    });
    return out;
  }
  storage.clear();
  // A Cyrillic letter grows from one byte to two; a sign such as № takes three, so the string may
  // still have to grow.
  storage.reserve(bytes.size() * 2);
  ForEachLine(bytes, [&](std::size_t number, std::string_view line) {
    if (core::IsValidUtf8(line)) {
      if (non_ascii(line)) {
        ++out.non_ascii_utf8_lines;
        out.non_ascii_utf8_line_numbers.push_back(number);
      }
      storage += line;
    } else {
      out.windows1251_lines.push_back(number);
      storage += Cp1251ToUtf8(line);
    }
    // The last line gets an LF even where the input had none.
    storage += '\n';
  });
  out.text = storage;
  return out;
}

std::string DescribeEncoding(const DecodedText& decoded) {
  if (decoded.utf16) return "UTF-16";
  const std::vector<std::size_t>& cp1251 = decoded.windows1251_lines;
  if (cp1251.empty()) return "UTF-8";
  if (decoded.non_ascii_utf8_lines == 0) return "Windows-1251";
  // Plain ASCII lines count for neither side, and a tie goes to UTF-8: two lines of each are
  // described as UTF-8 with two exceptions.
  if (cp1251.size() <= decoded.non_ascii_utf8_lines) {
    return "UTF-8; в Windows-1251 " + LineList(cp1251);
  }
  // Most lines are Windows-1251: name the UTF-8 ones, the lines with a letter beyond ASCII
  // that are not Windows-1251.
  return "Windows-1251; в UTF-8 " + LineList(decoded.non_ascii_utf8_line_numbers);
}

std::string DecodeToUtf8(std::string_view bytes) {
  std::string storage;
  // The text may view the local storage, so it is copied out before that is destroyed.
  return std::string(DecodeToUtf8(bytes, storage).text);
}

}  // namespace refdata
