// The index trees of the Jet 4 writer: entries gathered as rows arrive, then written as
// leaves linked left to right under levels of node pages, as Access lays them out.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace jet::writer_detail {

// An index's entries: each row's key followed by its row pointer.
class IndexEntries {
 public:
  void Add(const std::vector<std::uint8_t>& key, std::uint32_t row_pointer);
  // In unsigned byte order, as the tree holds them.
  void Sort();
  std::size_t size() const { return ends_.size(); }
  std::span<const std::uint8_t> Entry(std::size_t i) const;
  // Keys that differ from the one before (the definition's row-count block keeps it).
  std::uint32_t DistinctKeys() const;

 private:
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint32_t> ends_;
  std::vector<std::uint32_t> order_;  // after Sort: the entries by rank
};

struct IndexTree {
  std::uint32_t root = 0;
  std::vector<std::uint32_t> pages;  // every page of the tree, for its usage map
};

// Writes the tree of sorted `entries` for the table whose definition is at `owner`: pages are
// numbered by `allocate` and handed to `write` complete. An empty index is one empty leaf.
IndexTree WriteIndexTree(const IndexEntries& entries, std::uint32_t owner,
                         const std::function<std::uint32_t()>& allocate,
                         const std::function<void(std::uint32_t, const std::uint8_t*)>& write);

}  // namespace jet::writer_detail
