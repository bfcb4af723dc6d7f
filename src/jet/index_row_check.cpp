/*
 * Compares the integer columns of an index entry's key with the values of the row it names, and
 * throws at the first difference. The constructor gives each comparable key column a slot; Expect
 * then marks all slots pending, Saw settles those whose values pass by, and Finish reads the rest.
 * The key and the place are borrowed, so both must outlive the comparisons.
 */
#include "jet/index_row_check.h"

#include <algorithm>

#include "jet/index_key.h"

namespace jet {
namespace {

// Bytes after the flag of a present key of `type` (index_key.cpp's encoding).
std::size_t ValueBytes(ColumnType type) {
  return type == ColumnType::kByte ? 1 : (type == ColumnType::kInteger ? 2 : 4);
}

}  // namespace

IndexRowCheck::IndexRowCheck(const TableDef& def, std::size_t index)
    : slot_of_(def.layouts.size(), -1) {
  // With no columns and all_ at 0, nothing is ever pending. IndexSeek builds this member before
  // its own test of the index number, so such a number does arrive here.
  if (index >= def.real_indexes.size()) return;
  for (const IndexColumnDef& key_column : def.real_indexes[index].columns) {
    const auto at =
        std::find_if(def.layouts.begin(), def.layouts.end(),
                     [&](const ColumnLayout& l) { return l.number == key_column.number; });
    // Decoding cannot go past a column of unknown length, so the first unsuitable one ends the
    // list. With whole_ false, bytes after the listed columns are accepted.
    if (at == def.layouts.end() || !at->known_type || !IsIntegerType(at->type) ||
        columns_.size() == kMostColumns) {
      whole_ = false;
      break;
    }
    const auto column = static_cast<std::size_t>(at - def.layouts.begin());
    slot_of_[column] = static_cast<std::int8_t>(columns_.size());
    columns_.push_back({column, at->type, key_column.ascending});
  }
  // Three columns give binary 111, none gives 0.
  all_ = static_cast<std::uint32_t>((std::uint64_t{1} << columns_.size()) - 1);
}

bool IndexRowCheck::KeyValue(std::size_t slot, std::int64_t& value) const {
  std::size_t at = 0;
  // A null takes one byte and a value more, so a slot's offset is found only by walking the
  // columns before it. The loop ends by returning or throwing at `slot`, which must be below
  // columns_.size().
  for (std::size_t i = 0;; ++i) {
    const KeyColumn& c = columns_[i];
    const std::size_t length = at < key_.size() ? IntegerKeyLength(c.type, key_[at]) : 0;
    if (length == 0 || at + length > key_.size() ||
        (whole_ && i + 1 == columns_.size() && at + length != key_.size())) {
      ThrowOtherKey();
    }
    if (i < slot) {
      at += length;
      continue;
    }
    if (length == 1) return false;
    // Big-endian, inverted when descending, a signed type's sign bit flipped.
    std::uint64_t stored = 0;
    for (std::size_t b = 1; b < length; ++b)
      stored = stored << 8 | (c.ascending ? key_[at + b] : 0xFF ^ key_[at + b]);
    if (c.type != ColumnType::kByte)
      stored ^= std::uint64_t{0x80} << (8 * (ValueBytes(c.type) - 1));
    // The narrowing cast restores the sign: a descending Integer key 80 80 01 gives 0x7FFE, then
    // 0xFFFE once the sign bit is flipped back, which is -2.
    value = c.type == ColumnType::kByte      ? static_cast<std::int64_t>(stored)
            : c.type == ColumnType::kInteger ? static_cast<std::int16_t>(stored)
                                             : static_cast<std::int32_t>(stored);
    return true;
  }
}

void IndexRowCheck::Compare(int slot, const Value& value) {
  const std::uint32_t bit = std::uint32_t{1} << slot;
  // A column read twice is compared once.
  if ((pending_ & bit) == 0) return;
  const auto* number = std::get_if<std::int64_t>(&value);
  std::int64_t expected = 0;
  const bool present = KeyValue(static_cast<std::size_t>(slot), expected);
  // A value that holds no integer counts as null and matches only a null in the key.
  if (number == nullptr ? present : !present || expected != *number) ThrowOtherKey();
  pending_ &= ~bit;
}

void IndexRowCheck::ReadPending(RowCursor& row) {
  // Compare clears the bit of each match, so the loop stops once nothing is pending.
  for (std::size_t i = 0; pending_ != 0 && i < columns_.size(); ++i) {
    if ((pending_ >> i & 1) == 0) continue;
    row.Read(columns_[i].column, value_);
    Compare(static_cast<int>(i), value_);
  }
}

void IndexRowCheck::ThrowOtherKey() const {
  ThrowDamagedIndex(*place_, page_, "an entry names a row that holds another key");
}

}  // namespace jet
