// A row of the Jet 4 writer: its values checked and encoded for a table's columns, and the
// row's bytes once its long values are placed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "jet/writer_table.h"

namespace jet::writer_detail {

struct EncodedRow {
  std::vector<std::uint8_t> fixed;
  std::vector<std::vector<std::uint8_t>> variable;  // by variable-column index
  std::vector<std::uint8_t> mask;                   // a set bit: the column holds a value
  std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> long_values;  // column, data
  std::int64_t last_autonumber = 0;   // the table's, with this row
  std::int64_t autonumber_given = 0;  // to a null in the autonumber column
};

// Throws Error naming the column for a value it cannot hold; `values` has one per column.
EncodedRow EncodeRow(const TableState& t, const std::vector<Value>& values);

// Whether a long value goes inline in its row rather than on LVAL pages.
bool GoesInline(const std::vector<std::uint8_t>& long_value);

// Whether a long value not inline fits one row of an LVAL page rather than a chain of them.
bool FitsOneLongValueRow(const std::vector<std::uint8_t>& long_value);

// The size of the row, with its long values inline or as references; throws Error when it
// does not fit a page.
std::size_t RowSize(const TableState& t, const EncodedRow& row);

// The long value's header in the row (and its data when inline), for data placed at
// `row_pointer` (LVAL pages) otherwise.
std::vector<std::uint8_t> LongValueField(const std::vector<std::uint8_t>& data,
                                         std::uint32_t row_pointer);

// The row's bytes, once every long value's field is among `row.variable`.
std::vector<std::uint8_t> RowBytes(const TableState& t, const EncodedRow& row, std::size_t size);

}  // namespace jet::writer_detail
