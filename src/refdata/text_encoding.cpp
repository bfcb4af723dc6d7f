#include "refdata/text_encoding.h"

#include <cstdint>

#include "jet/text.h"
#include "refdata/semicolon_csv.h"

namespace refdata {

bool IsValidUtf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    int extra;
    std::uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07;
    } else {
      return false;
    }
    if (n - i <= static_cast<std::size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    static constexpr std::uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::string Cp1251ToUtf8(std::string_view bytes) {
  return jet::DecodeCodePageText(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                 bytes.size(), 1251);
}

DecodedText DecodeToUtf8(std::string_view bytes, std::string& storage) {
  DecodedText out;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    out.byte_order_mark = true;
    bytes.remove_prefix(3);
  }
  auto non_ascii = [](std::string_view line) {
    for (char c : line) {
      if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    return false;
  };
  if (IsValidUtf8(bytes)) {
    out.text = bytes;
    ForEachLine(bytes, [&](std::size_t, std::string_view line) {
      out.non_ascii_utf8_lines += non_ascii(line) ? 1 : 0;
    });
    return out;
  }
  storage.clear();
  storage.reserve(bytes.size() * 2);
  ForEachLine(bytes, [&](std::size_t number, std::string_view line) {
    if (IsValidUtf8(line)) {
      out.non_ascii_utf8_lines += non_ascii(line) ? 1 : 0;
      storage += line;
    } else {
      out.windows1251_lines.push_back(number);
      storage += Cp1251ToUtf8(line);
    }
    storage += '\n';
  });
  out.text = storage;
  return out;
}

std::string DecodeToUtf8(std::string_view bytes) {
  std::string storage;
  return std::string(DecodeToUtf8(bytes, storage).text);
}

}  // namespace refdata
