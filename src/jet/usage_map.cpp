#include "jet/usage_map.h"

#include <bit>
#include <string>

#include "jet/byte_reader.h"
#include "jet/errors.h"
#include "jet/format.h"

namespace jet {
namespace {

void AddBits(const std::uint8_t* bits, std::size_t length, std::uint64_t first_page,
             std::uint32_t page_count, std::vector<std::uint32_t>& out) {
  for (std::size_t i = 0; i < length; ++i) {
    std::uint8_t b = bits[i];
    while (b != 0) {
      int bit = std::countr_zero(b);
      b &= static_cast<std::uint8_t>(b - 1);
      std::uint64_t page = first_page + 8 * i + bit;
      if (page >= page_count) {
        throw DamagedFileError("a usage map names page " + std::to_string(page) +
                               ", beyond the end of the file (" + std::to_string(page_count) + " pages)");
      }
      out.push_back(static_cast<std::uint32_t>(page));
    }
  }
}

bool IsBitmapPage(const Pages& pages, std::uint32_t number) {
  return number < pages.count() && pages.Page(number)[format::kPageType] == kPageUsageBitmap;
}

}  // namespace

std::vector<std::uint32_t> DecodeUsageMap(const Pages& pages, const std::uint8_t* row,
                                          std::size_t length) {
  std::vector<std::uint32_t> out;
  if (length < 1) throw DamagedFileError("a usage map row is empty");
  if (row[format::kMapKind] == format::kMapInline) {
    if (length < format::kInlineMapBitmap) throw DamagedFileError("an inline usage map row is too short");
    AddBits(row + format::kInlineMapBitmap, length - format::kInlineMapBitmap, LoadU32(row + format::kInlineMapStart),
            pages.count(), out);
    return out;
  }
  if (row[format::kMapKind] == format::kMapReference) {
    // Each pointer names a bitmap page covering the next (page_size - 4) * 8 pages, or is 0.
    const std::uint64_t span = (pages.page_size() - format::kBitmapPageBits) * 8;
    std::size_t maps = (length - format::kReferenceMapPages) / 4;
    for (std::size_t j = 0; j < maps; ++j) {
      std::uint32_t map_page = LoadU32(row + format::kReferenceMapPages + 4 * j);
      if (map_page == 0) continue;
      if (!IsBitmapPage(pages, map_page)) {
        throw DamagedFileError("a usage map points at page " + std::to_string(map_page) +
                               ", which is no bitmap page");
      }
      AddBits(pages.Page(map_page) + format::kBitmapPageBits, pages.page_size() - format::kBitmapPageBits, j * span,
              pages.count(), out);
    }
    return out;
  }
  throw DamagedFileError("a usage map has the unknown kind " + std::to_string(row[0]));
}

std::vector<std::uint32_t> ReadUsageMap(const Pages& pages, std::uint32_t row_pointer) {
  RowSpan row = RowAtPointer(pages, row_pointer);
  return DecodeUsageMap(pages, row.data, row.length);
}

void CheckOwnedPage(const Pages& pages, std::uint32_t number, std::uint32_t owner, const std::string& table) {
  const std::uint8_t* page = pages.Page(number);
  if (page[format::kPageType] != kPageData || LoadU32(page + format::kPageOwner) != owner) {
    throw DamagedFileError("page " + std::to_string(number) + " in the map of the table at page " +
                           std::to_string(owner) + " is not one of its data pages (table \"" + table + "\")");
  }
}

}  // namespace jet
