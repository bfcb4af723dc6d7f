#include "jet/header.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "jet/byte_reader.h"
#include "core/code_pages.h"
#include "jet/errors.h"
#include "jet/rc4.h"
#include "jet/text.h"

namespace jet {
namespace {

constexpr std::uint8_t kHeaderMaskKey[4] = {0xC7, 0xDA, 0x39, 0x6B};
constexpr std::size_t kEngineNameOffset = 0x04;
constexpr std::size_t kVersionOffset = 0x14;
constexpr std::size_t kSortOrderOffsetJet3 = 0x3A;
constexpr std::size_t kCodePageOffset = 0x3C;
constexpr std::size_t kDatabaseKeyOffset = 0x3E;
constexpr std::size_t kPasswordOffset = 0x42;
constexpr std::size_t kPasswordLengthJet3 = 20;
constexpr std::size_t kPasswordLengthJet4 = 40;
constexpr std::size_t kSortOrderOffsetJet4 = 0x6E;
constexpr std::size_t kCreationDateOffset = 0x72;

bool EngineIs(const std::uint8_t* data, const char* name) {
  return std::memcmp(data + kEngineNameOffset, name, std::strlen(name) + 1) == 0;
}

// The password field of a Jet 4 file is XORed with the whole-day part of the creation date.
std::string DecodeJet4Password(const std::uint8_t* field, double creation_date) {
  std::int32_t days = 0;
  if (std::isfinite(creation_date) && creation_date > -2147483648.0 &&
      creation_date < 2147483648.0) {
    days = static_cast<std::int32_t>(std::trunc(creation_date));
  }
  std::uint8_t mask[4];
  for (int i = 0; i < 4; ++i) mask[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(days) >> (8 * i));
  std::uint8_t plain[kPasswordLengthJet4];
  std::size_t length = 0;
  for (std::size_t i = 0; i < kPasswordLengthJet4; ++i) plain[i] = field[i] ^ mask[i % 4];
  while (length + 1 < kPasswordLengthJet4 && (plain[length] | plain[length + 1]) != 0) length += 2;
  // Access stores it plain; other writers may use the compressed form.
  return DecodeJet4Text(plain, length);
}

}  // namespace

void ApplyHeaderMask(Version version, std::uint8_t* page0) {
  // The key never changes, so neither does its stream: made once, not on every open.
  static const auto stream = [] {
    std::array<std::uint8_t, std::max(kHeaderMaskLengthJet3, kHeaderMaskLengthJet4)> bytes{};
    Rc4Apply(kHeaderMaskKey, sizeof kHeaderMaskKey, bytes.data(), bytes.size());
    return bytes;
  }();
  const std::size_t length = version == Version::kJet3 ? kHeaderMaskLengthJet3 : kHeaderMaskLengthJet4;
  for (std::size_t i = 0; i < length; ++i) page0[kHeaderMaskOffset + i] ^= stream[i];
}

Header ReadHeader(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kMinimum = kHeaderMaskOffset + kHeaderMaskLengthJet4;
  if (size < kMinimum) {
    throw FormatError("The file is too short to be a Jet database (" + std::to_string(size) +
                      " bytes)");
  }
  std::uint8_t version_byte = data[kVersionOffset];
  if (data[0] != 0x00) throw FormatError("The file is not a Jet database (.mdb) file");
  if (EngineIs(data, "Standard ACE DB") || (EngineIs(data, "Standard Jet DB") && version_byte >= 0x02)) {
    throw FormatError(
        "The file is an Access 2007 or later database (.accdb); only Access 97 to 2003 "
        "(.mdb) databases can be read");
  }
  if (EngineIs(data, "MSISAM Database")) {
    throw FormatError("The file is a Microsoft Money (MSISAM) database, which cannot be read");
  }
  if (!EngineIs(data, "Standard Jet DB") || version_byte > 0x01) {
    throw FormatError("The file is not a Jet database (.mdb) file");
  }

  Header header;
  header.version = version_byte == 0x00 ? Version::kJet3 : Version::kJet4;
  header.page_size = header.version == Version::kJet3 ? 2048 : 4096;

  std::uint8_t page0[kMinimum];
  std::memcpy(page0, data, kMinimum);
  ApplyHeaderMask(header.version, page0);
  ByteReader r(page0, sizeof page0);
  header.code_page = r.U16(kCodePageOffset);
  header.database_key = r.U32(kDatabaseKeyOffset);
  if (header.version == Version::kJet3) {
    header.sort_order = r.U16(kSortOrderOffsetJet3);
    const std::uint8_t* field = page0 + kPasswordOffset;
    std::size_t length = 0;
    while (length < kPasswordLengthJet3 && field[length] != 0) ++length;
    header.password = core::DecodeCodePageText(field, length, TextCodePage(header));
  } else {
    header.sort_order = r.U16(kSortOrderOffsetJet4);
    header.creation_date = r.F64(kCreationDateOffset);
    header.password = DecodeJet4Password(page0 + kPasswordOffset, header.creation_date);
  }
  return header;
}

std::uint16_t TextCodePage(const Header& header) {
  if (core::CodePageHighHalf(header.code_page) != nullptr) return header.code_page;
  return core::CodePageForLocale(header.sort_order);
}

}  // namespace jet
