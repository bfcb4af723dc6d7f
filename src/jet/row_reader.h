// Decoding one row: its column count, null mask, variable-offset table and values.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "jet/byte_reader.h"
#include "jet/pages.h"
#include "jet/table_def.h"
#include "jet/value.h"

namespace jet {

// The layout of one row, parsed from its ends; values are decoded on request.
class RowReader {
 public:
  // Parses the row's column count, null mask and (when the table has variable columns)
  // its variable-offset table. Throws FormatError when they do not fit in the row.
  // (Jet 4 inline: a scan parses every row.)
  void Parse(Version version, const std::uint8_t* row, std::size_t length, bool has_var_table) {
    if (version == Version::kJet3) return ParseJet3(row, length, has_var_table);
    ParseHead(version, row, length);
    if (!has_var_table) return;
    // Backwards from the mask: slot count, then offsets of slots 0..V (the last is the end).
    if (data_end_ < 4) ThrowBroken(kVarCountDoesNotFit);
    var_count_ = LoadU16(row + data_end_ - 2);
    const std::size_t table_size = 2 * (static_cast<std::size_t>(var_count_) + 1);
    if (data_end_ < 4 + table_size) ThrowBroken(kOffsetsDoNotFit);
    var_table_ = data_end_ - 4;
    data_end_ = data_end_ - 2 - table_size;
    fixed_end_ = var_count_ > 0 ? std::min<std::size_t>(Offset(0), data_end_) : data_end_;
  }

  const std::uint8_t* row() const { return row_; }
  std::size_t length() const { return length_; }
  std::uint16_t column_count() const { return column_count_; }
  std::uint16_t var_count() const { return var_count_; }

  // The null-mask bit of `number` (1 = not null; a Boolean's value); false for a column
  // the row does not carry.
  bool Bit(std::uint16_t number) const {
    return number < column_count_ && (mask_[number >> 3] >> (number & 7)) & 1;
  }
  // Bounds of variable slot `slot` in the row; false when the row has no such slot.
  // Throws FormatError for offsets that leave the variable area.
  // (Inline: a scan asks for them for every row.)
  bool VarSpan(std::uint16_t slot, std::size_t& start, std::size_t& end) const {
    if (slot >= var_count_) return false;
    start = Offset(slot);
    end = Offset(static_cast<std::uint16_t>(slot + 1));
    if (start < count_size_ || start > end || end > data_end_) ThrowOutsideRow(false);
    return true;
  }
  // Bounds of a fixed column; throws FormatError when it leaves the fixed area, which ends
  // where the variable data begins.
  void FixedSpan(const ColumnLayout& column, std::size_t& start, std::size_t& end) const {
    start = count_size_ + column.fixed_offset;
    end = start + column.fixed_size;
    if (end > fixed_end_) ThrowOutsideRow(true);
  }

 private:
  std::size_t Offset(std::uint16_t slot) const {
    if (version_ == Version::kJet3) return offsets_[slot];
    return LoadU16(row_ + var_table_ - 2 * static_cast<std::size_t>(slot));
  }
  // The column count (two bytes in Jet 4, one in Jet 3) and the null mask.
  void ParseHead(Version version, const std::uint8_t* row, std::size_t length) {
    version_ = version;
    row_ = row;
    length_ = length;
    count_size_ = version == Version::kJet3 ? 1 : 2;
    if (length < count_size_) ThrowBroken(kTooShort);
    column_count_ = version == Version::kJet3 ? row[0] : LoadU16(row);
    const std::size_t mask_size = (static_cast<std::size_t>(column_count_) + 7) / 8;
    if (count_size_ + mask_size > length) ThrowBroken(kMaskDoesNotFit);
    mask_ = row + length - mask_size;
    var_count_ = 0;
    data_end_ = length - mask_size;
    fixed_end_ = data_end_;
  }
  enum Broken {
    kTooShort,
    kMaskDoesNotFit,
    kVarCountDoesNotFit,
    kOffsetsDoNotFit,
    kSlotCountDoesNotFit
  };
  void ParseJet3(const std::uint8_t* row, std::size_t length, bool has_var_table);
  [[noreturn]] static void ThrowBroken(Broken what);
  [[noreturn]] static void ThrowOutsideRow(bool fixed);

  Version version_ = Version::kJet4;
  const std::uint8_t* row_ = nullptr;
  std::size_t length_ = 0;
  std::size_t count_size_ = 2;
  std::uint16_t column_count_ = 0;
  const std::uint8_t* mask_ = nullptr;
  std::uint16_t var_count_ = 0;
  std::size_t var_table_ = 0;           // Jet 4: position of slot 0's offset
  std::size_t data_end_ = 0;            // first byte after the fixed and variable data
  std::size_t fixed_end_ = 0;           // where the variable data begins (data_end_ without it)
  std::vector<std::uint16_t> offsets_;  // Jet 3: the decoded offsets, V + 1 of them
};

// Decodes the bytes of one value into `out`; a text reuses the buffer of a text `out` holds.
// `pages` is needed for long values stored outside the row. Throws FormatError for a
// malformed value.
void DecodeValueInto(const Pages& pages, const Column& column, const ColumnLayout& layout,
                     std::uint16_t code_page, const std::uint8_t* data, std::size_t length,
                     Value& out);

// The data of a memo or OLE value from its 12-byte header (and what follows it inline).
Bytes ReadLongValue(const Pages& pages, const std::uint8_t* data, std::size_t length);

}  // namespace jet
