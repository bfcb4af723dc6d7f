// The one choice of an index seek for a WHERE: which of a table's indexes visits every row
// the condition can be true for, and between which keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jet/database.h"

namespace db {

// What an operand of a WHERE's top-level AND requires of an integer column: a value (never a
// null) between low and high inclusive.
struct IntegerBound {
  std::size_t column = 0;  // into the table's columns
  std::int64_t low = INT64_MIN;
  std::int64_t high = INT64_MAX;
};

// What an operand of the top-level AND requires of a text column: a value that begins with
// `prefix` (UTF-8), ignoring case (LIKE 'prefix%').
struct TextPrefixBound {
  std::size_t column = 0;
  std::string prefix;
};

// The seek through the indexes of `table` that serves `bounds` best, as the ranges whose rows
// in common are sought (Table::SeekCommon; one range: Table::Seek). An index with its leading
// columns each bounded to one value, and the column after them by a range when one is given:
// the index bounded over the most columns wins. Failing that, the indexes whose first column
// is not bounded to one value but whose second is, each through every first value: all of
// them, when they are two or more (through one, it reads too many rows to beat a scan).
// Failing that, an index whose first column has a text prefix from `prefixes` with key codes
// (jet::TextSeekPrefix), the longest such codes winning. Empty when nothing serves. Every row
// the bounds admit is among the rows sought; the condition still decides.
std::vector<jet::IndexRange> PlanIndexSeek(const jet::Table& table, const std::vector<IntegerBound>& bounds,
                                           const std::vector<TextPrefixBound>& prefixes = {});

}  // namespace db
