// The one choice of an index seek for a WHERE: which of a table's indexes visit every row the
// condition can be true for, and between which keys.
#pragma once

#include <cstdint>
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

struct IndexSeekPlan {
  enum class Kind {
    kNone,   // a scan
    kRange,  // the rows of ranges[0]
    // The rows every one of `ranges` names, each range bounding the columns after its
    // index's first and sought under every value of the first (null too).
    kInCommonUnderEveryLeadingValue,
  };
  Kind kind = Kind::kNone;
  std::vector<jet::IndexRange> ranges;
};

// The seek through the indexes of `table` that serves `bounds` best. An index with its
// leading columns each bounded to one value, and the column after them by a range when one
// is given: the index bounded over the most columns wins. Failing that, the indexes whose
// first column is an ascending integer column not bounded to one value but whose second is,
// each under every first value: all of them, when they are two or more (through one, the seek
// reads too many rows to beat a scan). Every row the bounds admit is among the rows sought;
// the condition still decides.
IndexSeekPlan PlanIndexSeek(const jet::Table& table, const std::vector<IntegerBound>& bounds);

}  // namespace db
