// Byte-level helpers of the Jet 4 writer: little-endian stores and text conversion.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace jet::writer_detail {

// The writer writes Jet 4 files, of 4096-byte pages.
inline constexpr std::uint32_t kPageSize = 4096;

inline void StoreU16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void StoreU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void StoreU64(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void StoreF64(std::uint8_t* p, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  StoreU64(p, bits);
}

inline void AppendU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// UTF-8 to UCS-2 little-endian bytes (characters beyond U+FFFF as surrogate pairs).
// Throws jet::Error for malformed UTF-8. `units` counts the UTF-16 code units.
std::vector<std::uint8_t> Utf8ToUcs2Le(std::string_view utf8, std::size_t* units = nullptr);

}  // namespace jet::writer_detail
