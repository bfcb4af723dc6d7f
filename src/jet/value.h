// Values read from and written to Jet database files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace jet {

// Column type codes as stored in a table definition.
enum class ColumnType : std::uint8_t {
  kBoolean = 0x01,
  kByte = 0x02,
  kInteger = 0x03,
  kLongInteger = 0x04,
  kCurrency = 0x05,
  kSingle = 0x06,
  kDouble = 0x07,
  kDateTime = 0x08,
  kBinary = 0x09,
  kText = 0x0A,
  kOle = 0x0B,
  kMemo = 0x0C,
  kGuid = 0x0F,
  kNumeric = 0x10,
};

// Byte, Integer and Long Integer: the types whose values are read as whole numbers.
inline bool IsIntegerType(ColumnType type) {
  return type == ColumnType::kByte || type == ColumnType::kInteger ||
         type == ColumnType::kLongInteger;
}

struct Null {
  friend bool operator==(Null, Null) = default;
};

// Exact money value: the stored integer is the amount times 10,000.
struct Currency {
  std::int64_t scaled = 0;
  friend bool operator==(const Currency&, const Currency&) = default;
};

// Days since 1899-12-30 00:00; the fraction's absolute value is the time of day.
struct DateTime {
  double days = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// The 16 bytes as stored in the file (first three groups little-endian).
struct Guid {
  std::array<std::uint8_t, 16> bytes{};
  friend bool operator==(const Guid&, const Guid&) = default;
};

// Jet's Numeric: value = magnitude / 10^scale, magnitude an unsigned 128-bit
// integer held as two 64-bit halves.
struct Decimal {
  bool negative = false;
  std::uint8_t precision = 0;
  std::uint8_t scale = 0;
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  friend bool operator==(const Decimal&, const Decimal&) = default;
};

using Bytes = std::vector<std::uint8_t>;

// Byte, Integer and Long Integer (and autonumbers) all arrive as int64_t;
// Text and Memo as UTF-8; Binary and OLE as Bytes.
using Value = std::variant<Null, bool, std::int64_t, float, double, Currency, DateTime, std::string,
                           Bytes, Guid, Decimal>;

inline bool IsNull(const Value& v) { return std::holds_alternative<Null>(v); }

}  // namespace jet
