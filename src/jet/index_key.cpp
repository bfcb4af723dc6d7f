/*
 * Writes integers and nulls as index key bytes and reads them back: a flag byte, then the value
 * bytes, which a null lacks. The append functions add to the end of the buffer, so a key of
 * several columns is built by calls in column order. Reading takes two steps: IntegerKeyLength
 * finds the length from the flag, then ReadIntegerKey decodes that many bytes.
 */
#include "jet/index_key.h"

#include <cstddef>

namespace jet {
namespace {

// The flags alone place nulls: 0x00 sorts before 0x7F, so first when ascending, and 0xFF after
// 0x80, so last when descending.
constexpr std::uint8_t kPresentAscending = 0x7F;
constexpr std::uint8_t kPresentDescending = 0x80;
constexpr std::uint8_t kNullAscending = 0x00;
constexpr std::uint8_t kNullDescending = 0xFF;

std::size_t ValueBytes(ColumnType type) {
  switch (type) {
    case ColumnType::kByte:
      return 1;
    case ColumnType::kInteger:
      return 2;
    default:
      return 4;
  }
}

}  // namespace

std::int64_t IntegerTypeMin(ColumnType type) {
  switch (type) {
    case ColumnType::kByte:
      return 0;
    case ColumnType::kInteger:
      return INT16_MIN;
    default:
      return INT32_MIN;
  }
}

std::int64_t IntegerTypeMax(ColumnType type) {
  switch (type) {
    case ColumnType::kByte:
      return UINT8_MAX;
    case ColumnType::kInteger:
      return INT16_MAX;
    default:
      return INT32_MAX;
  }
}

void AppendIntegerKey(ColumnType type, std::int64_t value, bool ascending,
                      std::vector<std::uint8_t>& key) {
  key.push_back(ascending ? kPresentAscending : kPresentDescending);
  const std::size_t bytes = ValueBytes(type);
  // Big-endian; a signed type's sign bit flipped, so that negative values sort first.
  const std::uint64_t flip =
      type == ColumnType::kByte ? 0 : std::uint64_t{0x80} << (8 * (bytes - 1));
  // Integer -2 becomes 0x7FFE and 1 becomes 0x8001 in the low two bytes, the only ones appended.
  // Descending, -2 is written as 80 80 01, flag included.
  const std::uint64_t stored = (static_cast<std::uint64_t>(value) ^ flip);
  const std::uint8_t invert = ascending ? 0x00 : 0xFF;
  for (std::size_t i = bytes; i-- > 0;)
    key.push_back(static_cast<std::uint8_t>((stored >> (8 * i)) ^ invert));
}

std::size_t IntegerKeyLength(ColumnType type, std::uint8_t flag) {
  if (flag == kNullAscending || flag == kNullDescending) return 1;
  if (flag == kPresentAscending || flag == kPresentDescending) return 1 + ValueBytes(type);
  return 0;
}

std::optional<std::int64_t> ReadIntegerKey(ColumnType type, std::span<const std::uint8_t> key) {
  // The key must hold at least its flag byte, and a present one its value bytes too: lengths are
  // the caller's to check.
  if (key[0] == kNullAscending || key[0] == kNullDescending) return std::nullopt;
  const std::size_t bytes = ValueBytes(type);
  const std::uint8_t invert = key[0] == kPresentAscending ? 0x00 : 0xFF;
  std::uint64_t stored = 0;
  for (std::size_t i = 1; i <= bytes; ++i)
    stored = (stored << 8) | static_cast<std::uint8_t>(key[i] ^ invert);
  if (type == ColumnType::kByte) return static_cast<std::int64_t>(stored);
  // Subtracting the sign bit also restores the sign in 64 bits: 0x7FFE - 0x8000 is -2.
  const std::uint64_t sign = std::uint64_t{0x80} << (8 * (bytes - 1));
  return static_cast<std::int64_t>(stored) -
         static_cast<std::int64_t>(sign);  // the flipped sign bit undone
}

void AppendNullKey(bool ascending, std::vector<std::uint8_t>& key) {
  key.push_back(ascending ? kNullAscending : kNullDescending);
}

}  // namespace jet
