// The rows an index seek plan names, read through the table's seeks of one range each.
#pragma once

#include <cstddef>
#include <memory>

#include "db/index_plan.h"
#include "jet/database.h"

namespace db {

// A seek of `plan` (not kNone) found a part at a time, so that a long one holds no caller
// long: first the rows are told from the index entries alone, then they are read in table
// order. Of ranges in common, the one with the fewest entries names the rows, and each other
// drops of them those its entries outside it name (under every leading value), or, where
// those cannot be sought, keeps those among its own. Each row read is checked to hold what
// the entries that decided it say of it.
class PlannedSeek {
 public:
  // Throws what jet::Table::Seek throws. `table` must outlive the seek.
  PlannedSeek(const jet::Table& table, const IndexSeekPlan& plan);
  ~PlannedSeek();
  PlannedSeek(const PlannedSeek&) = delete;
  PlannedSeek& operator=(const PlannedSeek&) = delete;

  // Reads on for about `entries` index entries (a descent of the tree counts for several);
  // true once every row sought is known. Throws jet::FormatError for a damaged index (one
  // naming a row twice among the entries walked, too).
  bool Find(std::size_t entries);
  // Once Find returned true: a cursor over a superset of the rows the plan names (never one
  // fewer), in table order, each read when a value of it is asked for. Its Next throws
  // jet::FormatError for a row whose key columns contradict the entries that decided it.
  std::unique_ptr<jet::RowCursor> Rows();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The rows of `plan` found whole: PlannedSeek's.
std::unique_ptr<jet::RowCursor> SeekPlannedRows(const jet::Table& table, const IndexSeekPlan& plan);

}  // namespace db
