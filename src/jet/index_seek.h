// Seeking through an index tree: the row pointers of the entries in a range of keys, in key
// order, each page's structure checked on the way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <optional>
#include <vector>

#include "jet/index.h"
#include "jet/index_page.h"
#include "jet/pages.h"
#include "jet/table_def.h"

namespace jet {

// The encoded keys between which `range` lies on `index`: entries from the first not below
// `low` to the last whose key, cut to the length of `high`, is not above it. False when no key
// can lie in the range. Throws Error for a range the index cannot serve (too many values, a
// column of another type, a text prefix without key codes).
bool IndexKeyBounds(const TableDef& def, const RealIndexDef& index, const IndexRange& range,
                    std::vector<std::uint8_t>& low, std::vector<std::uint8_t>& high);

class IndexSeek {
 public:
  // The entries of `range` in an index of the table `table` defined by `def` (an empty range:
  // every entry). Throws Error as IndexKeyBounds does, and for an index the table lacks.
  IndexSeek(const Pages& pages, const std::string& table, const TableDef& def, const IndexRange& range);

  // The next entry's row pointer; false at the end. Throws FormatError for a damaged tree.
  bool Next(std::uint32_t& row_pointer);

 private:
  IndexPage Visit(std::uint32_t number);
  void Descend();

  const Pages& pages_;
  std::uint32_t owner_;
  std::uint32_t root_ = 0;
  IndexPlace place_;
  std::vector<std::uint8_t> low_;
  std::vector<std::uint8_t> high_;
  std::optional<IndexPage> leaf_;
  std::size_t entry_ = 0;
  std::vector<std::uint8_t> last_;  // the entry before, to check the order across pages
  std::size_t visits_ = 0;
  bool done_ = false;
};

// The public description of the definition's real indexes.
std::vector<Index> DescribeIndexes(const TableDef& def);

}  // namespace jet
