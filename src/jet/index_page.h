// One page of an index tree (a leaf or an intermediate node), its entries rebuilt and its
// structure checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "jet/format.h"
#include "jet/pages.h"

namespace jet {

using format::kEntryChildSize;
using format::kEntryRowPointerSize;
using format::kPageIndexLeaf;
using format::kPageIndexNode;

// Names an index's place for error texts: index "I" of table "T", page N.
struct IndexPlace {
  std::string table;
  std::string index;
  std::string Describe(std::uint32_t page) const;
};

// Throws FormatError naming the index, the page and what is wrong with it.
[[noreturn]] void ThrowDamagedIndex(const IndexPlace& place, std::uint32_t page,
                                    const std::string& what);

class IndexPage {
 public:
  // Reads page `number` of the tree of a table whose definition is at `owner`. Throws
  // FormatError for a page that is not an index page of that table, entries that run past
  // the page or do not ascend, and header fields that disagree with them.
  IndexPage(const Pages& pages, std::uint32_t number, std::uint32_t owner, const IndexPlace& place);

  std::uint32_t number() const { return number_; }
  bool leaf() const { return leaf_; }
  std::uint8_t level() const { return level_; }
  std::uint32_t prev() const { return prev_; }
  std::uint32_t next() const { return next_; }
  std::uint32_t tail() const { return tail_; }  // nodes: the last child, named by no entry
  std::size_t size() const { return ends_.size(); }
  // Entry `i` whole: key, row pointer and (nodes) child page.
  std::span<const std::uint8_t> Entry(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return {bytes_.data() + begin, ends_[i] - begin};
  }
  // Key and row pointer of entry `i`: what orders the entries.
  std::span<const std::uint8_t> Sorted(std::size_t i) const {
    return Entry(i).first(Entry(i).size() - (leaf_ ? 0 : kEntryChildSize));
  }
  std::span<const std::uint8_t> Key(std::size_t i) const {
    return Sorted(i).first(Sorted(i).size() - kEntryRowPointerSize);
  }
  // The row an entry names, as a row pointer (row in bits 0-7, page above).
  std::uint32_t RowPointer(std::size_t i) const;
  std::uint32_t Child(std::size_t i) const;  // nodes only

 private:
  std::uint32_t number_;
  bool leaf_ = false;
  std::uint8_t level_ = 0;
  std::uint32_t prev_ = 0;
  std::uint32_t next_ = 0;
  std::uint32_t tail_ = 0;
  std::vector<std::uint8_t> bytes_;  // entries one after another, prefixes restored
  std::vector<std::size_t> ends_;
};

// Unsigned byte order, a shorter string first when it begins the longer.
int CompareBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace jet
