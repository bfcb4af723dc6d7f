#include "refdata/text_encoding.h"

#include <cstdint>

#include "jet/text.h"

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

std::string_view DecodeToUtf8(std::string_view bytes, std::string& storage,
                              SourceEncoding* detected) {
  SourceEncoding encoding = SourceEncoding::kWindows1251;
  std::string_view out;
  if (IsValidUtf8(bytes)) {
    encoding = SourceEncoding::kUtf8;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
      encoding = SourceEncoding::kUtf8WithBom;
      bytes.remove_prefix(3);
    }
    out = bytes;
  } else {
    storage = Cp1251ToUtf8(bytes);
    out = storage;
  }
  if (detected != nullptr) *detected = encoding;
  return out;
}

std::string DecodeToUtf8(std::string_view bytes, SourceEncoding* detected) {
  std::string storage;
  return std::string(DecodeToUtf8(bytes, storage, detected));
}

}  // namespace refdata
