/*
 * Turns the bytes of a row into values, and holds the parts of row parsing that the header does
 * not inline. Parsing a Jet 3 row fills the reader's offsets and area ends, against which the span
 * methods later check each slot asked for. DecodeValueInto then works on the bytes of one value,
 * sending memo and OLE columns through ReadLongValue, which gathers data from the value itself,
 * one other row or a chain of rows. A parsed reader points into the row's bytes, so they must
 * outlive its use.
 */
#include "jet/row_reader.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "core/code_pages.h"
#include "jet/byte_reader.h"
#include "jet/errors.h"
#include "jet/format.h"
#include "jet/long_value_row.h"
#include "jet/text.h"

namespace jet {
namespace {

[[noreturn]] void ThrowBrokenRow(const char* what) {
  throw FormatError(std::string("A row is malformed: ") + what);
}

constexpr std::size_t kLongValueHeader = format::kLongValueHeaderSize;
using format::kLongValueChain;
using format::kLongValueInline;
using format::kLongValueSingle;

}  // namespace

// Reads the row's tail backwards: null mask, slot count V, jump table, then the offsets of slots 0
// to V. A 312-byte row with a one-byte mask has V at 310, one jump entry at 309 and slot 0's
// offset at 308; with V = 2 its data ends at 306.
void RowReader::ParseJet3(const std::uint8_t* row, std::size_t length, bool has_var_table) {
  ParseHead(Version::kJet3, row, length);
  if (!has_var_table) return;
  const std::size_t mask_size = length - data_end_;

  // One-byte offsets; a jump table says from which slot on 256 is added.
  const std::ptrdiff_t len = static_cast<std::ptrdiff_t>(length);
  // Signed, so that a tail too big for the row gives a position below 1 and is refused, instead of
  // wrapping to a huge index.
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(mask_size);
  const std::ptrdiff_t last = len - 1;
  if (last - n < 1) ThrowBroken(kSlotCountDoesNotFit);
  var_count_ = row[last - n];
  // A row of 256 bytes has no jump entry, one of 257 has one.
  std::ptrdiff_t jumps = (len - 1) / 256;
  std::ptrdiff_t first_offset = last - n - jumps - 1;
  std::ptrdiff_t lowest = first_offset - var_count_;
  // `lowest` is where slot V's offset lies and also where the data ends. Byte 0 is the column
  // count, so 1 is the least it can be, and the loop below reads nothing before it.
  if (lowest < 1) ThrowBroken(kOffsetsDoNotFit);
  // `first_offset` stays as it is, because the placeholder still takes up its byte.
  if (lowest / 256 < jumps) --jumps;  // the last jump entry is only a placeholder
  offsets_.resize(static_cast<std::size_t>(var_count_) + 1);
  std::ptrdiff_t used = 0;
  // Runs up to V itself, as that entry closes the last slot. In the 312-byte row the jump entry is
  // 1, so from slot 1 on 256 is added: 0x2D becomes 301 and 0x32 becomes 306. Several entries may
  // name one slot, when a long value crosses more than one multiple of 256.
  for (std::ptrdiff_t k = 0; k <= var_count_; ++k) {
    while (used < jumps && row[last - n - 1 - used] == k) ++used;
    offsets_[static_cast<std::size_t>(k)] =
        static_cast<std::uint16_t>(row[first_offset - k] + 256 * used);
  }
  data_end_ = static_cast<std::size_t>(lowest);
  // The clamp keeps a damaged first offset from stretching the fixed area past the data; VarSpan
  // checks the offsets when a slot is asked for.
  fixed_end_ = var_count_ > 0 ? std::min<std::size_t>(offsets_[0], data_end_) : data_end_;
}

void RowReader::ThrowBroken(Broken what) {
  // The cases need no break, since ThrowBrokenRow does not return.
  switch (what) {
    case kTooShort:
      ThrowBrokenRow("it is too short for its column count");
    case kMaskDoesNotFit:
      ThrowBrokenRow("its null mask does not fit");
    case kVarCountDoesNotFit:
      ThrowBrokenRow("its variable-column count does not fit");
    case kOffsetsDoNotFit:
      ThrowBrokenRow("its offset table does not fit");
    case kSlotCountDoesNotFit:
      ThrowBrokenRow("its slot count does not fit");
  }
  ThrowBrokenRow("its layout is unknown");
}

void RowReader::ThrowOutsideRow(bool fixed) {
  ThrowBrokenRow(fixed ? "a fixed-length value lies outside the row"
                       : "a variable-length value lies outside the row");
}

Bytes ReadLongValue(const Pages& pages, const std::uint8_t* data, std::size_t length) {
  if (length < kLongValueHeader)
    throw FormatError("A memo or OLE value is shorter than its header");
  std::size_t size = LoadU24(data + format::kLongValueLength);
  std::uint8_t kind = data[format::kLongValueKind];
  std::uint32_t pointer = LoadU32(data + format::kLongValuePointer);
  if (kind == kLongValueInline) {
    // Cannot wrap below zero, as the header's length was checked first.
    if (size > length - kLongValueHeader) {
      throw FormatError("An inline memo or OLE value is longer than its row");
    }
    return Bytes(data + kLongValueHeader, data + kLongValueHeader + size);
  }
  if (kind == kLongValueSingle) {
    // The pointer holds the row number in its low byte and the page above it: 0x301 is row 1 of
    // page 3. A row longer than `size` is accepted and its rest ignored.
    RowSpan row = LongValueRowAt(pages, pointer);
    if (size > row.length) throw FormatError("A memo or OLE value is longer than its page row");
    return Bytes(row.data, row.data + size);
  }
  if (kind == kLongValueChain) {
    Bytes out;
    // The stored length may be damaged, so the room reserved is capped at the size of the whole
    // file.
    out.reserve(
        std::min<std::size_t>(size, static_cast<std::size_t>(pages.count()) * pages.page_size()));
    // Each link adds at least one byte, and none may come twice, so the loop ends.
    std::unordered_set<std::uint32_t> visited;
    // The length ends the loop, not a zero pointer: the last link's next pointer is not followed,
    // and a length of 0 gives an empty value without reading a row.
    while (out.size() < size) {
      if (pointer == 0) throw FormatError("A memo or OLE value's page chain ends early");
      if (!visited.insert(pointer).second) {
        throw DamagedFileError("a memo or OLE value's page chain comes back to row " +
                               std::to_string(format::RowPointerRow(pointer)) + " of page " +
                               std::to_string(format::RowPointerPage(pointer)));
      }
      RowSpan row = LongValueRowAt(pages, pointer);
      constexpr std::size_t kLink = format::kChainHeaderSize;
      // Checked before the link's header is read; a link without data would also add nothing to
      // `out`.
      if (row.length <= kLink)
        throw FormatError("A memo or OLE value's page chain has an empty link");
      pointer = LoadU32(row.data + format::kChainNext);
      // With 6 bytes wanted, links holding 3 and 4 bytes give 3 and then min(4, 3) = 3.
      std::size_t take = std::min(row.length - kLink, size - out.size());
      out.insert(out.end(), row.data + kLink, row.data + kLink + take);
    }
    return out;
  }
  throw FormatError("A memo or OLE value has the unknown storage kind " + std::to_string(kind));
}

namespace {

// Puts `value` into `out`, in place when `out` already holds a T.
template <typename T>
void Put(Value& out, const T& value) {
  // T has to be one of Value's own alternatives, which is why integers are widened to int64 before
  // the call.
  if (auto* held = std::get_if<T>(&out)) {
    *held = value;
  } else {
    out.template emplace<T>(value);
  }
}

void PutBytes(Value& out, const std::uint8_t* data, std::size_t length) {
  if (auto* held = std::get_if<Bytes>(&out)) {
    held->assign(data, data + length);
  } else {
    out.emplace<Bytes>(data, data + length);
  }
}

}  // namespace

void DecodeValueInto(const Pages& pages, const Column& column, const ColumnLayout& layout,
                     std::uint16_t code_page, const std::uint8_t* data, std::size_t length,
                     Value& out) {
  // The bytes of an unknown type are passed on raw, whatever their length.
  if (!layout.known_type) return PutBytes(out, data, length);
  // Checked before `out` changes: a value that fails leaves it as it was. A fixed-size type
  // kept in the variable table holds its size there too.
  auto need = [&](std::size_t size) {
    if (length != size) {
      throw FormatError("A value of column \"" + column.name + "\" has " + std::to_string(length) +
                        " bytes, not the " + std::to_string(size) + " its type holds");
    }
  };
  switch (layout.type) {
    case ColumnType::kBoolean:
      // Takes any length; no bytes at all read as false.
      return Put(out, length > 0 && data[0] != 0);
    case ColumnType::kByte:
      need(1);
      return Put(out, static_cast<std::int64_t>(data[0]));
    case ColumnType::kInteger:
      need(2);
      // Made signed at 16 bits before widening, so 0xFFFF gives -1 and not 65535.
      return Put(out, static_cast<std::int64_t>(static_cast<std::int16_t>(LoadU16(data))));
    case ColumnType::kLongInteger:
      need(4);
      return Put(out, static_cast<std::int64_t>(static_cast<std::int32_t>(LoadU32(data))));
    case ColumnType::kCurrency:
      need(8);
      return Put(out, Currency{static_cast<std::int64_t>(LoadU64(data))});
    case ColumnType::kSingle:
      need(4);
      return Put(out, LoadF32(data));
    case ColumnType::kDouble:
      need(8);
      return Put(out, LoadF64(data));
    case ColumnType::kDateTime:
      need(8);
      return Put(out, DateTime{LoadF64(data)});
    case ColumnType::kGuid: {
      need(16);
      Guid g;
      std::copy(data, data + 16, g.bytes.begin());
      return Put(out, g);
    }
    case ColumnType::kNumeric: {
      need(17);
      Decimal d;
      // The sign is the top bit of the first byte, and the other 16 hold the magnitude. Precision
      // and scale come from the column, not from the value.
      d.negative = (data[0] & 0x80) != 0;
      d.precision = column.precision;
      d.scale = column.scale;
      // Four 32-bit little-endian words, the most significant first.
      d.high = (static_cast<std::uint64_t>(LoadU32(data + 1)) << 32) | LoadU32(data + 5);
      d.low = (static_cast<std::uint64_t>(LoadU32(data + 9)) << 32) | LoadU32(data + 13);
      return Put(out, d);
    }
    case ColumnType::kText:
    case ColumnType::kMemo: {
      // Declared out here because `data` points into it until the text is decoded.
      Bytes long_value;
      if (layout.type == ColumnType::kMemo) {
        long_value = ReadLongValue(pages, data, length);
        data = long_value.data();
        length = long_value.size();
      }
      auto* text = std::get_if<std::string>(&out);
      if (text == nullptr) text = &out.emplace<std::string>();
      if (pages.version() == Version::kJet3) {
        core::DecodeCodePageTextInto(*text, data, length, code_page);
      } else {
        DecodeJet4TextInto(*text, data, length);
      }
      return;
    }
    case ColumnType::kOle:
      // Assigned only once the read has succeeded, so a broken chain leaves `out` as it was.
      out = ReadLongValue(pages, data, length);
      return;
    case ColumnType::kBinary:
      break;
  }
  PutBytes(out, data, length);
}

}  // namespace jet
