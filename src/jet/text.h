// Text as Jet stores it, turned into UTF-8, and Jet's case-insensitive name comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace jet {

// UCS-2 little-endian (UTF-16 pairs are joined; a lone surrogate becomes U+FFFD). An odd
// last byte is ignored.
void AppendUcs2AsUtf8(std::string& out, const std::uint8_t* data, std::size_t length);

// Jet 4 text: UCS-2, or the compressed form that starts with FF FE (one byte per
// character U+0001-U+00FF, a 00 byte switching between that and two-byte units).
std::string DecodeJet4Text(const std::uint8_t* data, std::size_t length);
inline bool IsCompressedJet4Text(const std::uint8_t* data, std::size_t length) {
  return length >= 2 && data[0] == 0xFF && data[1] == 0xFE;
}
// The same into `out` (replacing what it held, keeping its buffer).
void DecodeJet4TextInto(std::string& out, const std::uint8_t* data, std::size_t length);
}  // namespace jet
