/*
 * Searches a usage map, a set of page numbers held as bits with the lowest bit of each byte first.
 * The constructor copies and checks the map's row, and Bitmap then hands out one run of bits
 * together with the page its first bit stands for. Next and Contains both search through Bitmap,
 * so inline and reference maps share the same bit arithmetic. A bitmap page is looked at when a
 * search reaches it, so a bad reference is reported there and not by the constructor.
 * DecodeUsageMap collects a whole map by calling Next from one past the last page found.
 */
#include "jet/usage_map.h"

#include <bit>
#include <string>

#include "jet/byte_reader.h"
#include "jet/errors.h"
#include "jet/format.h"

namespace jet {
namespace {

[[noreturn]] void ThrowBeyondTheEnd(std::uint64_t page, std::uint32_t page_count) {
  throw DamagedFileError("a usage map names page " + std::to_string(page) +
                         ", beyond the end of the file (" + std::to_string(page_count) + " pages)");
}

}  // namespace

UsageMap::UsageMap(const std::uint8_t* row, std::size_t length) : row_(row, row + length) {
  if (length < 1) throw DamagedFileError("a usage map row is empty");
  if (row[format::kMapKind] == format::kMapInline) {
    // A row that ends exactly where the bitmap would start is accepted: its bitmap has length 0
    // and the map names no page.
    if (length < format::kInlineMapBitmap)
      throw DamagedFileError("an inline usage map row is too short");
  } else if (row[format::kMapKind] != format::kMapReference) {
    throw DamagedFileError("a usage map has the unknown kind " +
                           std::to_string(row[format::kMapKind]));
  }
  inline_ = row[format::kMapKind] == format::kMapInline;
}

const std::uint8_t* UsageMap::Bitmap(const Pages& pages, std::size_t j, std::size_t& length,
                                     std::uint64_t& first) const {
  // An inline map is a single bitmap, so `j` plays no part, and the page of its first bit is
  // stored in the row.
  if (inline_) {
    length = row_.size() - format::kInlineMapBitmap;
    first = LoadU32(row_.data() + format::kInlineMapStart);
    return row_.data() + format::kInlineMapBitmap;
  }
  // Each pointer names a bitmap page covering the next (page_size - 4) * 8 pages, or is 0.
  const std::uint32_t map_page = LoadU32(row_.data() + format::kReferenceMapPages + 4 * j);
  if (map_page == 0) return nullptr;
  // The range test comes before the page is fetched, so a pointer past the end of the file ends in
  // the same error as a page of the wrong type.
  const std::uint8_t* page = map_page < pages.count() ? pages.Page(map_page) : nullptr;
  if (page == nullptr || page[format::kPageType] != kPageUsageBitmap) {
    throw DamagedFileError("a usage map points at page " + std::to_string(map_page) +
                           ", which is no bitmap page");
  }
  length = pages.page_size() - format::kBitmapPageBits;
  // With 4096-byte pages and 4 bytes before the bits, one bitmap covers 4092 * 8 = 32736 pages, so
  // bitmap 1 starts at page 32736.
  first = j * length * 8;
  return page + format::kBitmapPageBits;
}

std::uint32_t UsageMap::Next(const Pages& pages, std::uint64_t from) const {
  const std::size_t span = inline_ ? 0 : (pages.page_size() - format::kBitmapPageBits) * 8;
  for (std::size_t j = inline_ ? 0 : from / span; j < bitmaps(); ++j) {
    std::size_t length = 0;
    std::uint64_t first = 0;
    const std::uint8_t* bits = Bitmap(pages, j, length, first);
    // Skips a bitmap that is absent, empty or wholly below `from`. Without the last test, `i`
    // could start past the end of the bits.
    if (bits == nullptr || length == 0 || first + 8 * length <= from) continue;
    // With first = 100 and from = 113, `i` is 1 and the mask clears the low 5 bits of that byte,
    // which stand for pages 108-112.
    std::size_t i = from > first ? static_cast<std::size_t>((from - first) / 8) : 0;
    // The first byte may hold bits below `from`.
    std::uint8_t b = from > first
                         ? static_cast<std::uint8_t>(bits[i] & (0xFF << ((from - first) % 8)))
                         : bits[i];
    for (;;) {
      if (b != 0) {
        const std::uint64_t page = first + 8 * i + static_cast<unsigned>(std::countr_zero(b));
        // The check is made for the page about to be returned, so a stray bit further on goes
        // unreported until a walk gets there.
        if (page >= pages.count()) ThrowBeyondTheEnd(page, pages.count());
        return static_cast<std::uint32_t>(page);
      }
      if (++i == length) break;
      b = bits[i];
    }
  }
  return kEnd;
}

bool UsageMap::Contains(const Pages& pages, std::uint32_t page) const {
  // A page past the end of the file is answered with false, even if its bit is set, where Next
  // would throw.
  if (page >= pages.count()) return false;
  const std::size_t span = inline_ ? 0 : (pages.page_size() - format::kBitmapPageBits) * 8;
  // `span` is 0 for an inline map, so the division must not be reached.
  const std::size_t j = inline_ ? 0 : page / span;
  if (j >= bitmaps()) return false;
  std::size_t length = 0;
  std::uint64_t first = 0;
  const std::uint8_t* bits = Bitmap(pages, j, length, first);
  // `page < first` is tested before the subtraction, which is unsigned and would wrap.
  if (bits == nullptr || page < first || page - first >= 8 * length) return false;
  return (bits[(page - first) / 8] >> ((page - first) % 8)) & 1;
}

std::vector<std::uint32_t> DecodeUsageMap(const Pages& pages, const std::uint8_t* row,
                                          std::size_t length) {
  const UsageMap map(row, length);
  std::vector<std::uint32_t> out;
  for (std::uint64_t page = map.Next(pages, 0); page != UsageMap::kEnd;
       page = map.Next(pages, page + 1)) {
    out.push_back(static_cast<std::uint32_t>(page));
  }
  return out;
}

std::vector<std::uint32_t> ReadUsageMap(const Pages& pages, std::uint32_t row_pointer) {
  RowSpan row = RowAtPointer(pages, row_pointer);
  return DecodeUsageMap(pages, row.data, row.length);
}

void CheckOwnedPage(const Pages& pages, std::uint32_t number, std::uint32_t owner,
                    const std::string& table) {
  const std::uint8_t* page = pages.Page(number);
  // Both tests are needed: a data page of another table has the right type but a different owner.
  if (page[format::kPageType] != kPageData || LoadU32(page + format::kPageOwner) != owner) {
    throw DamagedFileError("page " + std::to_string(number) + " in the map of the table at page " +
                           std::to_string(owner) + " is not one of its data pages (table \"" +
                           table + "\")");
  }
}

}  // namespace jet
