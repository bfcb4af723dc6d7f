// A table's indexes as a reader sees them, and the key ranges a seek through one takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace jet {

struct IndexColumn {
  std::size_t column = 0;  // into Table::columns()
  bool ascending = true;
  bool text_keys = false;  // a text column whose keys we encode (jet/index_text_key.h)
};

// A real index: one tree of entries, named by one logical index or more.
struct Index {
  std::vector<std::string> names;  // of the logical indexes that use it
  std::vector<IndexColumn> columns;  // in key order
  bool unique = false;
  bool primary_key = false;
  bool ignores_nulls = false;  // rows whose key columns are all null have no entry
};

// The keys a seek visits: the leading columns equal to `equal`, one value each, and the
// column after them (if the index has one) between `low` and `high` inclusive. Every column
// in the range must be a Byte, Integer or Long Integer column; a null never matches.
// With `every_first`, the first column takes every value it holds, null too, and `equal`,
// `low` and `high` bound the columns after it: a seek of the range under each first value.
// Or, with `text_prefix` set (and nothing else), the keys of the texts in the first column
// (text_keys) that begin with it, ignoring case, and more: the keys whose inline codes begin
// with those of its leading plain characters (TextSeekPrefix).
struct IndexRange {
  std::size_t index = 0;  // into Table::indexes()
  bool every_first = false;
  std::vector<std::int64_t> equal;
  std::int64_t low = INT64_MIN;
  std::int64_t high = INT64_MAX;
  std::string text_prefix;  // UTF-8
  // More entries in the range than this: Table::Seek gives no cursor (counting them reads
  // only the index's leaves).
  std::size_t at_most = SIZE_MAX;
};

}  // namespace jet
