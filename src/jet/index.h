// A table's indexes as a reader sees them, and the key range a seek through one takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace jet {

struct IndexColumn {
  std::size_t column = 0;  // into Table::columns()
  bool ascending = true;
};

// A real index: one tree of entries, named by one logical index or more.
struct Index {
  std::vector<std::string> names;    // of the logical indexes that use it
  std::vector<IndexColumn> columns;  // in key order
  bool unique = false;
  bool primary_key = false;
  bool ignores_nulls = false;  // rows whose key columns are all null have no entry
};

// The keys a seek visits: the leading columns equal to `equal`, one value each (nullopt: a
// null), and, when `low` or `high` is given, the column after them between the two
// inclusive (a missing one: no bound), where a null never lies. Every column in the range
// must be a Byte, Integer or Long Integer column.
struct IndexRange {
  std::size_t index = 0;  // into Table::indexes()
  std::vector<std::optional<std::int64_t>> equal;
  std::optional<std::int64_t> low;
  std::optional<std::int64_t> high;
};

}  // namespace jet
