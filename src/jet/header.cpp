#include "jet/header.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/code_pages.h"
#include "jet/byte_reader.h"
#include "jet/errors.h"
#include "jet/format.h"
#include "jet/rc4.h"
#include "jet/text.h"

namespace jet {
namespace {

constexpr std::uint8_t kHeaderMaskKey[4] = {0xC7, 0xDA, 0x39, 0x6B};
namespace f = format;

bool EngineIs(const std::uint8_t* data, const char* name) {
  return std::memcmp(data + f::kHeaderEngineName, name, std::strlen(name) + 1) == 0;
}

// The password field of a Jet 4 file is XORed with the whole-day part of the creation date.
std::string DecodeJet4Password(const std::uint8_t* field, double creation_date) {
  std::int32_t days = 0;
  if (std::isfinite(creation_date) && creation_date > -2147483648.0 &&
      creation_date < 2147483648.0) {
    days = static_cast<std::int32_t>(std::trunc(creation_date));
  }
  std::uint8_t mask[4];
  for (int i = 0; i < 4; ++i)
    mask[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(days) >> (8 * i));
  std::uint8_t plain[f::kJet4.password_length];
  std::size_t length = 0;
  for (std::size_t i = 0; i < f::kJet4.password_length; ++i) plain[i] = field[i] ^ mask[i % 4];
  while (length + 1 < f::kJet4.password_length && (plain[length] | plain[length + 1]) != 0)
    length += 2;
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
  const std::size_t length =
      version == Version::kJet3 ? kHeaderMaskLengthJet3 : kHeaderMaskLengthJet4;
  for (std::size_t i = 0; i < length; ++i) page0[kHeaderMaskOffset + i] ^= stream[i];
}

Header ReadHeader(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kMinimum = kHeaderMaskOffset + kHeaderMaskLengthJet4;
  if (size < kMinimum) {
    throw NotJetFileError("The file is too short to be a Jet database (" + std::to_string(size) +
                          " bytes)");
  }
  std::uint8_t version_byte = data[f::kHeaderVersion];
  if (data[f::kPageType] != 0x00)
    throw NotJetFileError("The file is not a Jet database (.mdb) file");
  if (EngineIs(data, "Standard ACE DB") ||
      (EngineIs(data, "Standard Jet DB") && version_byte > f::kHeaderVersionJet4)) {
    throw NotJetFileError(
        "The file is an Access 2007 or later database (.accdb); only Access 97 to 2003 "
        "(.mdb) databases can be read");
  }
  if (EngineIs(data, "MSISAM Database")) {
    throw NotJetFileError("The file is a Microsoft Money (MSISAM) database, which cannot be read");
  }
  if (!EngineIs(data, "Standard Jet DB") || version_byte > f::kHeaderVersionJet4) {
    throw NotJetFileError("The file is not a Jet database (.mdb) file");
  }

  Header header;
  header.version = version_byte == 0x00 ? Version::kJet3 : Version::kJet4;
  header.page_size = header.version == Version::kJet3 ? f::kJet3.page_size : f::kJet4.page_size;

  std::uint8_t page0[kMinimum];
  std::memcpy(page0, data, kMinimum);
  ApplyHeaderMask(header.version, page0);
  ByteReader r(page0, sizeof page0);
  header.code_page = r.U16(f::kHeaderCodePage);
  header.database_key = r.U32(f::kHeaderDatabaseKey);
  if (header.version == Version::kJet3) {
    header.sort_order = r.U16(f::kHeaderSortOrderJet3);
    const std::uint8_t* field = page0 + f::kHeaderPassword;
    std::size_t length = 0;
    while (length < f::kJet3.password_length && field[length] != 0) ++length;
    header.password = core::DecodeCodePageText(field, length, TextCodePage(header));
  } else {
    header.sort_order = r.U16(f::kHeaderSortOrderJet4);
    header.creation_date = r.F64(f::kHeaderCreationDate);
    header.password = DecodeJet4Password(page0 + f::kHeaderPassword, header.creation_date);
  }
  return header;
}

std::uint16_t TextCodePage(const Header& header) {
  if (core::CodePageHighHalf(header.code_page) != nullptr) return header.code_page;
  return core::CodePageForLocale(header.sort_order);
}

}  // namespace jet
