// A row a seek read, checked to hold the key of the index entry that named it: an entry
// that names another row (swapped, moved, or of another index) is a damaged index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "jet/database.h"
#include "jet/index_page.h"
#include "jet/table_def.h"

namespace jet {

class IndexRowCheck {
 public:
  // For real index `index` of the table `def` describes.
  IndexRowCheck(const TableDef& def, std::size_t index);

  // Throws FormatError naming `place` and the leaf `page` unless the row `row` is on holds
  // `key` in its key columns. Integer columns and nulls are compared; from the first key
  // column of another type on, the key is not.
  void Check(RowCursor& row, std::span<const std::uint8_t> key, const IndexPlace& place, std::uint32_t page);

 private:
  struct KeyColumn {
    std::size_t column;  // into the table's columns
    ColumnType type;
    bool ascending;
  };
  std::vector<KeyColumn> columns_;  // the leading key columns of integer types
  bool whole_ = true;               // columns_ are all the key's
  std::vector<std::uint8_t> expected_;
  Value value_;
};

}  // namespace jet
