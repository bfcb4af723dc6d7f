/*
 * Encodes sets of page numbers as Jet usage maps: a short bitmap inside the row when the pages lie
 * close together, otherwise a row of references to separate bitmap pages. For a table's or index's
 * map, AllocateBitmapPages must come before WriteUsageMap, which writes to the pages it reserved.
 * UsageMap::pages must be in ascending order, as its first and last entries are taken for the
 * range.
 */
#include "jet/writer_usage_map.h"

#include <algorithm>

#include "jet/coding.h"

namespace jet::writer_detail {
namespace {

namespace f = format;

// The writer's inline maps carry 64 bytes of bits, as Access writes them.
constexpr std::uint32_t kInlineMapBitmapBytes = 64;
constexpr std::uint32_t kInlineMapPages = kInlineMapBitmapBytes * 8;
// How many pages one bitmap page covers, a bit for each.
constexpr std::uint32_t kBitmapPagePages = (kPageSize - f::kBitmapPageBits) * 8;
constexpr std::size_t kInlineMapRowSize = f::kInlineMapBitmap + kInlineMapBitmapBytes;

void SetBit(std::uint8_t* bits, std::uint32_t bit) {
  bits[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
}

std::vector<std::uint8_t> ReferenceMapRow(const std::vector<std::uint32_t>& bitmap_pages) {
  std::vector<std::uint8_t> row(f::kReferenceMapPages + 4 * bitmap_pages.size(), 0);
  row[f::kMapKind] = f::kMapReference;
  for (std::size_t j = 0; j < bitmap_pages.size(); ++j) {
    StoreU32(row.data() + f::kReferenceMapPages + 4 * j, bitmap_pages[j]);
  }
  return row;
}

// The bitmap pages of a reference map; in the free sense, every page from `page_count` on
// is marked.
void WriteBitmapPages(const UsageMap& m, bool free_sense, std::uint32_t page_count,
                      PageFile& file) {
  // Slot j covers the pages from j * kBitmapPagePages on. A zero slot has no bitmap page because
  // none of the map's pages fall in its range.
  for (std::size_t j = 0; j < m.bitmap_pages.size(); ++j) {
    if (m.bitmap_pages[j] == 0) continue;
    Page page = EmptyPage(f::kPageUsageBitmap);
    std::uint8_t* bits = page.data() + f::kBitmapPageBits;
    const std::uint32_t first = static_cast<std::uint32_t>(j) * kBitmapPagePages;
    if (free_sense) {
      for (std::uint32_t p = std::max(first, page_count); p < first + kBitmapPagePages; ++p)
        SetBit(bits, p - first);
    } else {
      for (std::uint32_t p : m.pages) {
        if (p >= first && p < first + kBitmapPagePages) SetBit(bits, p - first);
      }
    }
    file.Write(m.bitmap_pages[j], page.data());
  }
}

}  // namespace

// The distance decides, not the count: pages 100 to 611 fit in 512 bits, 100 to 612 do not.
bool UsageMap::Inline() const {
  return pages.empty() || pages.back() - pages.front() < kInlineMapPages;
}

// Computed from the pages alone, so the row can be sized before its bitmap pages exist.
std::size_t UsageMap::RowSize() const {
  if (Inline()) return kInlineMapRowSize;
  return f::kReferenceMapPages + 4 * (pages.back() / kBitmapPagePages + 1);
}

void AllocateBitmapPages(UsageMap& m, PageFile& file) {
  if (m.Inline()) return;
  const std::size_t count = m.pages.back() / kBitmapPagePages + 1;
  m.bitmap_pages.assign(count, 0);
  for (std::uint32_t p : m.pages) {
    std::uint32_t& slot = m.bitmap_pages[p / kBitmapPagePages];
    if (slot == 0) slot = file.Allocate();
  }
}

std::vector<std::uint8_t> WriteUsageMap(const UsageMap& m, PageFile& file) {
  if (!m.Inline()) {
    WriteBitmapPages(m, false, 0, file);
    return ReferenceMapRow(m.bitmap_pages);
  }
  std::vector<std::uint8_t> row(kInlineMapRowSize, 0);
  row[f::kMapKind] = f::kMapInline;
  // Bits count from the first page, which lets an inline map lie anywhere in the file.
  const std::uint32_t start = m.pages.empty() ? 0 : m.pages.front();
  StoreU32(row.data() + f::kInlineMapStart, start);
  for (std::uint32_t p : m.pages) SetBit(row.data() + f::kInlineMapBitmap, p - start);
  return row;
}

// Marks what lies beyond the end of the file as free, so it must follow the last allocation: a
// page added later would still be marked free.
void WriteGlobalMap(PageFile& file) {
  UsageMap global;
  std::uint32_t count = file.page_count();
  if (count > kInlineMapPages) {
    // Enough bitmap pages to cover the file including themselves.
    std::size_t needed = 0;
    while ((needed * kBitmapPagePages) < count + needed) ++needed;
    for (std::size_t j = 0; j < needed; ++j) global.bitmap_pages.push_back(file.Allocate());
    // Counted again, because the bitmap pages just allocated are in use too.
    count = file.page_count();
    WriteBitmapPages(global, true, count, file);
  }
  std::vector<std::uint8_t> row;
  if (global.bitmap_pages.empty()) {
    row.assign(kInlineMapRowSize, 0);
    for (std::uint32_t p = count; p < kInlineMapPages; ++p)
      SetBit(row.data() + f::kInlineMapBitmap, p);
  } else {
    row = ReferenceMapRow(global.bitmap_pages);
  }
  DataPageBuilder page(f::kGlobalMapPage);
  page.Add(row.data(), row.size());
  // The second row is an all-zero map, which marks no page.
  const std::vector<std::uint8_t> empty(kInlineMapRowSize, 0);
  page.Add(empty.data(), empty.size());
  file.Write(f::kGlobalMapPage, page.Finish().data());
}

}  // namespace jet::writer_detail
