// The cursors a table gives: over its rows in page order, and over the entries of an index
// seek.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "jet/errors.h"
#include "jet/index.h"
#include "jet/value.h"

namespace jet {

// A cursor over the live rows of one table, in page order (deleted rows skipped,
// overflow rows followed). Values are decoded only for the columns asked for.
class RowCursor {
 public:
  virtual ~RowCursor() = default;
  // Moves to the next row; false at the end. Throws FormatError on a malformed row.
  virtual bool Next() = 0;
  // Value of column `index` (into Table::columns()) of the current row into `out`, reusing
  // the storage it holds (a text keeps its buffer). Throws FormatError for a malformed value,
  // jet::Error when there is no current row and std::out_of_range for an index beyond the
  // columns.
  virtual void Read(std::size_t index, Value& out) = 0;
  Value Get(std::size_t index) {
    Value out;
    Read(index, out);
    return out;
  }
  // IsNull(Get(index)) without decoding the value (its place in the row is still checked).
  virtual bool IsNull(std::size_t index) = 0;

  // Where the current row is, to come back to it with Seek; kNoPosition from a cursor that
  // cannot come back.
  static constexpr std::uint64_t kNoPosition = ~std::uint64_t{0};
  virtual std::uint64_t Position() const { return kNoPosition; }
  // Makes the row at `position` (from Position() of a cursor over the same table of the
  // same database) the current one. Throws jet::Error for a position it cannot have given.
  virtual void Seek(std::uint64_t /*position*/) {
    throw Error("This cursor cannot return to a row");
  }
};

// A cursor over the entries of an index seek, in key order (equal keys in the order of their
// rows' places): each names a row, read when a value of it is asked for. Its positions are
// the row's page number << 16 | the row's number on its page, below 256, as every cursor of
// the table gives them; they ascend in table order.
class IndexCursor : public RowCursor {
 public:
  // The entries of another range of the same index, from the first; ranges sought in key
  // order read few pages again. Throws as Table::Seek does.
  virtual void Aim(const IndexRange& range) = 0;
  // The index's first key column's value in the current entry; nullopt for a null. Throws
  // Error when that column is no integer column.
  virtual std::optional<std::int64_t> LeadingValue() const = 0;
  // The share of the index's entries, under any value of its first key column, whose later
  // columns lie in `range` (its `equal` and bounds given from the second column on), judged
  // from the index's upper pages without walking its leaves; nullopt when it cannot be
  // judged so (an index of one page). Leaves the cursor where it was.
  virtual std::optional<double> ShareUnderEveryLeadingValue(const IndexRange& range) = 0;
  // Not virtual below: read for every entry of a long seek.
  std::uint64_t Position() const final { return position_; }

 protected:
  std::uint64_t position_ = kNoPosition;  // of the current entry's row
};

}  // namespace jet
