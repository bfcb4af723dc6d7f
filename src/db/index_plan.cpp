#include "db/index_plan.h"

#include <algorithm>

#include "jet/index_text_key.h"

namespace db {

std::optional<jet::IndexRange> PlanIndexSeek(const jet::Table& table, const std::vector<IntegerBound>& bounds,
                                             const std::vector<TextPrefixBound>& prefixes) {
  // The bounds of one column together.
  auto bound_of = [&](std::size_t column) -> std::optional<IntegerBound> {
    std::optional<IntegerBound> joined;
    for (const IntegerBound& b : bounds) {
      if (b.column != column) continue;
      if (!joined) joined = IntegerBound{column};
      joined->low = std::max(joined->low, b.low);
      joined->high = std::min(joined->high, b.high);
    }
    return joined;
  };
  std::optional<jet::IndexRange> best;
  std::size_t best_columns = 0;
  for (std::size_t i = 0; i < table.indexes().size(); ++i) {
    jet::IndexRange range{.index = i, .equal = {}};
    std::size_t columns = 0;
    for (const jet::IndexColumn& c : table.indexes()[i].columns) {
      if (!jet::IsIntegerType(table.columns()[c.column].type)) break;
      const std::optional<IntegerBound> bound = bound_of(c.column);
      if (!bound) break;
      ++columns;
      if (bound->low == bound->high) {
        range.equal.push_back(bound->low);
        continue;
      }
      range.low = bound->low;
      range.high = bound->high;
      break;
    }
    if (range.equal.empty() || columns <= best_columns) continue;
    best = std::move(range);
    best_columns = columns;
  }
  if (best) return best;
  std::size_t best_codes = 0;
  for (std::size_t i = 0; i < table.indexes().size(); ++i) {
    const std::vector<jet::IndexColumn>& columns = table.indexes()[i].columns;
    if (columns.empty() || !columns[0].text_keys) continue;
    for (const TextPrefixBound& p : prefixes) {
      if (p.column != columns[0].column) continue;
      const std::size_t codes = jet::TextSeekPrefix(p.prefix).size();
      if (codes <= best_codes) continue;
      best = jet::IndexRange{.index = i, .equal = {}, .text_prefix = p.prefix};
      best_codes = codes;
    }
  }
  return best;
}

}  // namespace db
