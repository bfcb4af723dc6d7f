// The usage maps of the Jet 4 writer: which pages a table, a long-value column or an index
// owns, and the global map of the file's free pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "jet/writer_pages.h"

namespace jet::writer_detail {

// A set of pages written as one usage-map row: inline when the pages fit its bitmap,
// otherwise a reference map over bitmap pages.
struct UsageMap {
  std::vector<std::uint32_t> pages;         // ascending
  std::vector<std::uint32_t> bitmap_pages;  // reference maps: 0 where no page falls

  bool Inline() const;
  std::size_t RowSize() const;
};

// Allocates the bitmap pages of a reference map.
void AllocateBitmapPages(UsageMap& m, PageFile& file);

// The map's row, and its bitmap pages written.
std::vector<std::uint8_t> WriteUsageMap(const UsageMap& m, PageFile& file);

// Page 1, the global map: a set bit marks a free page; every page of the file is in use.
void WriteGlobalMap(PageFile& file);

}  // namespace jet::writer_detail
