#include "jet/writer_encoding.h"

#include <utility>

#include "jet/errors.h"
#include "core/utf8.h"

namespace jet::writer_detail {

std::vector<std::uint8_t> Utf8ToUcs2Le(std::string_view utf8, std::size_t* units) {
  if (!core::IsValidUtf8(utf8)) throw Error("text is not valid UTF-8");
  std::vector<std::uint8_t> out;
  out.reserve(utf8.size() * 2);
  auto put = [&out](char32_t unit) {
    out.push_back(static_cast<std::uint8_t>(unit));
    out.push_back(static_cast<std::uint8_t>(unit >> 8));
  };
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = core::NextUtf8(utf8, i);
    if (c >= 0x10000) {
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

}  // namespace jet::writer_detail
