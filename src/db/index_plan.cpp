/*
 * Lays the column bounds of a WHERE over each index in turn and keeps the ranges that narrow the
 * search most. One pass over the indexes gathers both the best seek by leading values and the
 * candidates bounded from their second column; text prefixes are looked at only when neither gives
 * a result.
 */
#include "db/index_plan.h"

#include <algorithm>

#include "jet/index_text_key.h"

namespace db {

std::vector<jet::IndexRange> PlanIndexSeek(const jet::Table& table, const std::vector<IntegerBound>& bounds,
                                           const std::vector<TextPrefixBound>& prefixes) {
  // The bounds of one column together.
  auto bound_of = [&](std::size_t column) -> std::optional<IntegerBound> {
    std::optional<IntegerBound> joined;
    for (const IntegerBound& b : bounds) {
      if (b.column != column) continue;
      // Starts from the full 64-bit range and shrinks: 3..9 with 5..20 gives 5..9. Contradictory
      // bounds such as 5..5 with 7..7 end with low 7 above high 5 and are passed on as a range.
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
      // A single value lets the next column narrow the search too, but a wider range ends it,
      // since later keys are ordered only within one value. On index (a, b, c), a = 5, b in 10..20
      // and c = 1 bind two columns and leave c out.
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
  std::optional<jet::IndexRange> best;
  std::size_t best_columns = 0;
  std::vector<jet::IndexRange> every_first;
  for (std::size_t i = 0; i < table.indexes().size(); ++i) {
    const jet::Index& index = table.indexes()[i];
    jet::IndexRange range{.index = i, .equal = {}};
    const std::size_t columns = bind(index, 0, range);
    if (!range.equal.empty()) {
      // Strictly more, so on a tie the earlier index stays.
      if (columns > best_columns) {
        best = std::move(range);
        best_columns = columns;
      }
      continue;
    }
    if (index.columns.empty() || !jet::IsIntegerType(table.columns()[index.columns[0].column].type)) continue;
    jet::IndexRange each{.index = i, .every_first = true, .equal = {}};
    // Binding starts at the second column, so the values in equal belong to the columns after the
    // first.
    if (bind(index, 1, each) > 0) every_first.push_back(std::move(each));
  }
  if (best) return {*best};
  if (every_first.size() >= 2) return every_first;
  std::size_t best_codes = 0;
  for (std::size_t i = 0; i < table.indexes().size(); ++i) {
    const std::vector<jet::IndexColumn>& columns = table.indexes()[i].columns;
    if (columns.empty() || !columns[0].text_keys) continue;
    for (const TextPrefixBound& p : prefixes) {
      if (p.column != columns[0].column) continue;
      // Prefixes are measured in key codes, not characters, and one without codes cannot beat the
      // starting zero.
      const std::size_t codes = jet::TextSeekPrefix(p.prefix).size();
      if (codes <= best_codes) continue;
      best = jet::IndexRange{.index = i, .equal = {}, .text_prefix = p.prefix};
      best_codes = codes;
    }
  }
  if (best) return {*best};
  return {};
}

}  // namespace db
