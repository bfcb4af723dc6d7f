// The header page (page 0) of a Jet file: format version, code page, page encryption key
// and database password.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "jet/format.h"

namespace jet {

struct Header {
  Version version = Version::kJet4;
  std::size_t page_size = 4096;
  std::uint16_t code_page = 0;     // as stored; see TextCodePage()
  std::uint16_t sort_order = 0;    // LCID of the default text sort order
  std::uint32_t database_key = 0;  // 0: pages are not encrypted
  double creation_date = 0;        // Jet 4 only
  std::string password;            // UTF-8; empty when the file has none
};

// Decodes page 0. Throws FormatError for a file that is not a Jet 3 or Jet 4 database,
// with its own message for Access 2007+ (.accdb) files.
Header ReadHeader(const std::uint8_t* data, std::size_t size);

// The code page of the file's single-byte (Jet 3) text.
std::uint16_t TextCodePage(const Header& header);

// Masks or unmasks the header's obfuscated area in place (`page0` holds at least
// 0x18 + 128 bytes).
void ApplyHeaderMask(Version version, std::uint8_t* page0);

inline constexpr std::size_t kHeaderMaskOffset = format::kHeaderMask;
inline constexpr std::size_t kHeaderMaskLengthJet3 = format::kJet3.header_mask_length;
inline constexpr std::size_t kHeaderMaskLengthJet4 = format::kJet4.header_mask_length;

}  // namespace jet
