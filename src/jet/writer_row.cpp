/*
 * Turns the values of one table row into the bytes of a stored row. EncodeRow checks the values
 * and sorts them into an EncodedRow: fixed area, variable fields, long values and mask. RowSize
 * measures the result while the long values are still separate, and LongValueField builds the
 * field that stands for each of them in the row. RowBytes joins the parts but does not read
 * long_values, so those fields must be in row.variable by then.
 */
#include "jet/writer_row.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "jet/coding.h"
#include "jet/writer_encoding.h"

namespace jet::writer_detail {
namespace {

namespace f = format;

constexpr std::size_t kMaxRowSize = 4060;
constexpr std::size_t kInlineLongValueMax = 64;
constexpr std::size_t kSingleLongValueMax = 4076;  // larger ones go in a chain of rows
constexpr std::size_t kLongValueMax = 0xFFFFFF;    // its length is 24 bits

// The variant must hold exactly T, as nothing is converted: an integer given to a kDouble column
// is refused.
template <typename T>
const T& Expect(const ColumnState& c, const Value& v, const char* what) {
  const auto* x = std::get_if<T>(&v);
  if (x == nullptr) throw Error(ColumnError(c, what));
  return *x;
}

// Both bounds are inclusive. The check comes before the callers' narrowing casts, which would
// otherwise silently wrap a value such as 256 in a byte column.
std::int64_t Integer(const ColumnState& c, const Value& v, std::int64_t min, std::int64_t max) {
  const std::int64_t n = Expect<std::int64_t>(c, v, "expects an integer");
  if (n < min || n > max)
    throw Error(ColumnError(c, "value " + std::to_string(n) + " is out of range"));
  return n;
}

// Encodes a value of a fixed-size column into its place in the fixed area.
void EncodeFixed(const ColumnState& c, const Value& v, std::uint8_t* at) {
  using Limits = std::numeric_limits<std::int32_t>;
  switch (c.def.type) {
    case ColumnType::kBoolean:
      // Called for its type check alone; EncodeRow reads the value again to set the mask bit.
      Expect<bool>(c, v, "expects true or false");
      return;  // the value is the null-mask bit
    case ColumnType::kByte:
      at[0] = static_cast<std::uint8_t>(Integer(c, v, 0, 255));
      return;
    case ColumnType::kInteger:
      StoreU16(at, static_cast<std::uint32_t>(Integer(c, v, -32768, 32767)));
      return;
    case ColumnType::kLongInteger:
      StoreU32(at, static_cast<std::uint32_t>(Integer(c, v, Limits::min(), Limits::max())));
      return;
    case ColumnType::kCurrency:
      StoreU64(at, static_cast<std::uint64_t>(
                       Expect<Currency>(c, v, "expects a currency value").scaled));
      return;
    case ColumnType::kSingle:
      StoreF32(at, Expect<float>(c, v, "expects a single-precision number"));
      return;
    case ColumnType::kDouble:
      StoreF64(at, Expect<double>(c, v, "expects a number"));
      return;
    case ColumnType::kDateTime: {
      const double days = Expect<DateTime>(c, v, "expects a date").days;
      // Refuses infinities as well as NaN.
      if (!std::isfinite(days)) throw Error(ColumnError(c, "date is not a number"));
      StoreF64(at, days);
      return;
    }
    case ColumnType::kGuid: {
      const Guid& g = Expect<Guid>(c, v, "expects a GUID");
      std::memcpy(at, g.bytes.data(), g.bytes.size());
      return;
    }
    default:
      throw Error(ColumnError(c, "this column type cannot be written"));
  }
}

std::vector<std::uint8_t> EncodeText(const ColumnState& c, const Value& v) {
  const std::string& s = Expect<std::string>(c, v, "expects text");
  std::vector<std::uint8_t> ucs2;
  try {
    ucs2 = Utf8ToUcs2Le(s);
  } catch (const Error&) {
    // Rethrown so that the message names the column.
    throw Error(ColumnError(c, "text is not valid UTF-8"));
  }
  // c.length is compared with the UCS-2 size, so it counts bytes, while the message quotes the
  // length in characters. The test runs before compression, so text that is too long is refused
  // even if it would shrink enough to fit.
  if (c.def.type == ColumnType::kText && ucs2.size() > c.length) {
    throw Error(ColumnError(c, "text longer than " + std::to_string(c.def.length) + " characters"));
  }
  if (c.compressible) CompressText(ucs2);
  return ucs2;
}

// Encodes a value of a variable-size column: into the row, or as a long value.
void EncodeVariable(const ColumnState& c, const Value& v, EncodedRow& row) {
  std::vector<std::uint8_t> bytes;
  if (c.def.type == ColumnType::kText || c.def.type == ColumnType::kMemo) {
    bytes = EncodeText(c, v);
  } else if (c.def.type == ColumnType::kBinary || c.def.type == ColumnType::kOle) {
    bytes = Expect<Bytes>(c, v, "expects bytes");
    if (c.def.type == ColumnType::kBinary && bytes.size() > c.length) {
      throw Error(ColumnError(c, "binary value too long"));
    }
  } else {
    throw Error(ColumnError(c, "this column type cannot be written"));
  }
  // The type decides, not the size: even a three-byte memo becomes a long value.
  if (!IsLongValue(c.def.type)) {
    row.variable[c.var_index] = std::move(bytes);
    return;
  }
  if (bytes.size() > kLongValueMax) {
    throw Error(
        ColumnError(c, c.def.type == ColumnType::kMemo ? "memo too long" : "OLE value too long"));
  }
  // The column's slot in row.variable stays empty here; the column number is kept so that the
  // finished field can be matched to it.
  row.long_values.emplace_back(c.number, std::move(bytes));
}

// The autonumber column: a null takes the next number, a given one is kept.
void EncodeAutonumber(const ColumnState& c, const Value& v, EncodedRow& row) {
  std::int64_t n = 0;
  if (IsNull(v)) {
    // With 7 as the last number, a null gets 8. autonumber_given records that number and is left
    // alone when the caller supplies one.
    n = row.autonumber_given = row.last_autonumber + 1;
  } else if (const auto* given = std::get_if<std::int64_t>(&v)) {
    n = *given;
  } else {
    throw Error(ColumnError(c, "an autonumber takes an integer or null"));
  }
  // Also catches a counter that has run out: a null after 2147483647 would get 2147483648 and
  // throws before anything is stored.
  if (n < 1 || n > std::numeric_limits<std::int32_t>::max())
    throw Error(ColumnError(c, "autonumber out of range"));
  // A given number can raise the counter but not lower it: after 20, a given 5 leaves it at 20 and
  // the next null gets 21.
  row.last_autonumber = std::max(row.last_autonumber, n);
  StoreU32(row.fixed.data() + c.fixed_offset, static_cast<std::uint32_t>(n));
}

}  // namespace

bool FitsOneLongValueRow(const std::vector<std::uint8_t>& data) {
  return data.size() <= kSingleLongValueMax;
}

// Needs one value per column, in the order of t.columns; the count is not checked. The table is
// const, so an advanced autonumber counter lives in the returned row until the caller carries it
// back.
EncodedRow EncodeRow(const TableState& t, const std::vector<Value>& values) {
  EncodedRow row;
  row.fixed.assign(t.fixed_size, 0);
  row.variable.resize(t.var_count);
  // One bit per column, rounded up to whole bytes: 9 columns take 2.
  row.mask.assign((t.columns.size() + 7) / 8, 0);
  row.last_autonumber = t.last_autonumber;
  for (std::size_t i = 0; i < t.columns.size(); ++i) {
    const ColumnState& c = t.columns[i];
    const Value& v = values[i];
    bool present = !IsNull(v);
    if (c.def.autonumber) {
      EncodeAutonumber(c, v, row);
      // A null was replaced by a generated number, so the column holds a value either way.
      present = true;
    } else if (present && c.fixed) {
      EncodeFixed(c, v, row.fixed.data() + c.fixed_offset);
      // For this type the mask bit is the value itself: set for true, clear for false.
      if (c.def.type == ColumnType::kBoolean) present = std::get<bool>(v);
    } else if (present) {
      EncodeVariable(c, v, row);
    } else if (c.def.type == ColumnType::kBoolean) {
      // A null would leave the bit clear and read back as false.
      throw Error(ColumnError(c, "a Yes/No column cannot be null"));
    }
    // The bit follows the column's number, not its position in the loop: number 10 is bit 2 of
    // byte 1. For other nulls the bit stays clear and the fixed bytes stay zero.
    if (present) row.mask[c.number / 8] |= static_cast<std::uint8_t>(1u << (c.number % 8));
  }
  return row;
}

bool GoesInline(const std::vector<std::uint8_t>& long_value) {
  return long_value.size() <= kInlineLongValueMax;
}

// Must add up to what RowBytes produces once the long value fields are in place, because the size
// is worked out before they exist.
std::size_t RowSize(const TableState& t, const EncodedRow& row) {
  std::size_t size = 2 + row.fixed.size() + row.mask.size();
  // The variable part carries one offset per column, one for the end of the data, and a count: 2
  // columns cost 2 + 2 * 3 = 8 bytes.
  if (t.var_count > 0) size += 2 + 2 * (t.var_count + 1);
  for (const auto& v : row.variable) size += v.size();
  for (const auto& [column, data] : row.long_values) {
    // Data of 64 bytes counts in full, while 65 bytes cost the row no more than the header.
    size += f::kLongValueHeaderSize + (GoesInline(data) ? data.size() : 0);
  }
  if (size > kMaxRowSize) {
    throw Error("a row of table \"" + t.name + "\" needs " + std::to_string(size) +
                " bytes, more than a Jet page holds");
  }
  return size;
}

// Up to 64 bytes the data follows the header and row_pointer is ignored. From 65 to 4076 bytes the
// pointer leads to a single row, and from 4077 on to a chain, so that data must have its place
// before this call.
std::vector<std::uint8_t> LongValueField(const std::vector<std::uint8_t>& data,
                                         std::uint32_t row_pointer) {
  std::vector<std::uint8_t> field(f::kLongValueHeaderSize + (GoesInline(data) ? data.size() : 0),
                                  0);
  StoreU24(field.data() + f::kLongValueLength, static_cast<std::uint32_t>(data.size()));
  if (GoesInline(data)) {
    field[f::kLongValueKind] = f::kLongValueInline;
    std::copy(data.begin(), data.end(), field.begin() + f::kLongValueHeaderSize);
    return field;
  }
  field[f::kLongValueKind] = FitsOneLongValueRow(data) ? f::kLongValueSingle : f::kLongValueChain;
  StoreU32(field.data() + f::kLongValuePointer, row_pointer);
  return field;
}

std::vector<std::uint8_t> RowBytes(const TableState& t, const EncodedRow& row, std::size_t size) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(size);
  AppendU16(bytes, static_cast<std::uint32_t>(t.columns.size()));
  bytes.insert(bytes.end(), row.fixed.begin(), row.fixed.end());
  std::vector<std::uint32_t> offsets;
  for (const auto& v : row.variable) {
    // Offsets count from the start of the row, column count included. An empty field gets the same
    // offset as the one after it; the mask tells a null from an empty value.
    offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
    bytes.insert(bytes.end(), v.begin(), v.end());
  }
  if (t.var_count > 0) {
    offsets.push_back(static_cast<std::uint32_t>(bytes.size()));  // end of the data
    // Offsets go out last to first. With 4 fixed bytes and fields of 3 and 5 bytes, the starts are
    // 6 and 9 and the end is 14, written as 14, 9, 6 and then the count 2.
    for (std::size_t k = offsets.size(); k-- > 0;) AppendU16(bytes, offsets[k]);
    AppendU16(bytes, t.var_count);
  }
  bytes.insert(bytes.end(), row.mask.begin(), row.mask.end());
  return bytes;
}

}  // namespace jet::writer_detail
