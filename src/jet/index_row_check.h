// A row a seek read, checked to hold the key of the index entry that named it: an entry
// that names another row (swapped, moved, or of another index) is a damaged index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "jet/index_page.h"
#include "jet/row_cursor.h"
#include "jet/table_def.h"

namespace jet {

// Integer key columns and nulls are compared; from the first key column of another type on,
// the key is not. A value the reader reads anyway is compared as it passes (Saw), the rest
// read when the row is left (Finish): the check costs a comparison per key column.
class IndexRowCheck {
 public:
  // For real index `index` of the table `def` describes.
  IndexRowCheck(const TableDef& def, std::size_t index);

  // The row just read was named by an entry of `key` on leaf `page` of the index `place`
  // names; `key` stays until Finish. (Inline: decoded only as values are compared.)
  void Expect(std::span<const std::uint8_t> key, const IndexPlace* place, std::uint32_t page) {
    key_ = key;
    place_ = place;
    page_ = page;
    pending_ = all_;
  }
  // `value` was read from column `column` of that row.
  // (Inline, as what follows: a seek's reader reads every value through it. `column` is one
  // the reader has.)
  void Saw(std::size_t column, const Value& value) {
    if (pending_ != 0 && slot_of_[column] >= 0) Compare(slot_of_[column], value);
  }
  // Reads from `row` the key columns not seen yet. Throws FormatError naming the index and
  // the leaf unless the row held the entry's key.
  void Finish(RowCursor& row) {
    if (pending_ != 0) ReadPending(row);
  }
  // Forgets the row (a reader that moves elsewhere on its own).
  void Drop() { pending_ = 0; }

 private:
  struct KeyColumn {
    std::size_t column;  // into the table's columns
    ColumnType type;
    bool ascending;
  };
  void Compare(int slot, const Value& value);
  // The value key column `slot` holds in key_; false for a null. Throws for a key its
  // columns cannot hold.
  bool KeyValue(std::size_t slot, std::int64_t& value) const;
  void ReadPending(RowCursor& row);
  [[noreturn]] void ThrowOtherKey() const;

  std::vector<KeyColumn> columns_;                 // the leading key columns of integer types
  bool whole_ = true;                              // columns_ are all the key's
  std::vector<std::int8_t> slot_of_;               // by table column: its place in columns_, or -1
  static constexpr std::size_t kMostColumns = 10;  // of a Jet index
  std::uint32_t all_ = 0;                          // a bit for each of columns_
  // Of the row expected: the entry's key, and the columns not yet compared.
  std::span<const std::uint8_t> key_;
  std::uint32_t pending_ = 0;
  const IndexPlace* place_ = nullptr;
  std::uint32_t page_ = 0;
  Value value_;
};

}  // namespace jet
