/*
 * Turns the integer bounds of a WHERE into a choice of index ranges. Each index is tried from its
 * leading column first; if none has that column fixed to one value, the indexes usable under every
 * leading value are gathered instead, and with fewer than two of those the plan stays a scan.
 */
#include "db/index_plan.h"

#include <algorithm>
#include <optional>

namespace db {

IndexSeekPlan PlanIndexSeek(const jet::Table& table, const std::vector<IntegerBound>& bounds) {
  // The bounds of one column together.
  auto bound_of = [&](std::size_t column) -> std::optional<IntegerBound> {
    std::optional<IntegerBound> joined;
    for (const IntegerBound& b : bounds) {
      if (b.column != column) continue;
      // Starts unbounded and is narrowed by each operand: 3..10 joined with 5..INT64_MAX gives
      // 5..10.
      if (!joined) joined = IntegerBound{column};
      joined->low = std::max(joined->low, b.low);
      joined->high = std::min(joined->high, b.high);
    }
    return joined;
  };
  // The range of the index's columns from `first` on: how many of them it bounds.
  auto bind = [&](const jet::Index& index, std::size_t first, jet::IndexRange& range) {
    std::size_t columns = 0;
    for (std::size_t k = first; k < index.columns.size(); ++k) {
      const std::size_t column = index.columns[k].column;
      if (!jet::IsIntegerType(table.columns()[column].type)) break;
      const std::optional<IntegerBound> bound = bound_of(column);
      if (!bound) break;
      ++columns;
      // One value lets the next column narrow the keys too; a range ends the walk. With a = 1 and
      // b in 5..9, index (a, b) gives equal {1}, low 5, high 9 and counts 2.
      if (bound->low == bound->high) {
        range.equal.push_back(bound->low);
        continue;
      }
      range.low = bound->low;
      range.high = bound->high;
      break;
    }
    return columns;
  };
  IndexSeekPlan best;
  std::size_t best_columns = 0;
  IndexSeekPlan every_leading;
  for (std::size_t i = 0; i < table.indexes().size(); ++i) {
    const jet::Index& index = table.indexes()[i];
    jet::IndexRange range;
    range.index = i;
    const std::size_t columns = bind(index, 0, range);
    if (!range.equal.empty()) {
      // Strictly more, so the earlier index keeps a tie.
      if (columns > best_columns) {
        best = {IndexSeekPlan::Kind::kRange, {std::move(range)}};
        best_columns = columns;
      }
      continue;
    }
    if (index.columns.empty() || !index.columns[0].ascending ||
        !jet::IsIntegerType(table.columns()[index.columns[0].column].type)) {
      continue;
    }
    jet::IndexRange rest;
    rest.index = i;
    // A range on the second column is enough here, not just a single value.
    if (bind(index, 1, rest) > 0) every_leading.ranges.push_back(std::move(rest));
  }
  if (best.kind != IndexSeekPlan::Kind::kNone) return best;
  if (every_leading.ranges.size() >= 2) {
    every_leading.kind = IndexSeekPlan::Kind::kInCommonUnderEveryLeadingValue;
    return every_leading;
  }
  return {};
}

}  // namespace db
