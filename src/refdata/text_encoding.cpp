#include "refdata/text_encoding.h"

#include <cstdint>

#include "core/code_pages.h"
#include "core/utf8.h"
#include "refdata/semicolon_csv.h"

namespace refdata {

std::string Cp1251ToUtf8(std::string_view bytes) {
  return core::DecodeCodePageText(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                 bytes.size(), 1251);
}

DecodedText DecodeToUtf8(std::string_view bytes, std::string& storage) {
  DecodedText out;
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
  storage.reserve(bytes.size() * 2);
  ForEachLine(bytes, [&](std::size_t number, std::string_view line) {
    if (core::IsValidUtf8(line)) {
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
