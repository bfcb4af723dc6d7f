// Usage maps: the sets of pages a table owns, stored inline or through bitmap pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "jet/format.h"
#include "jet/pages.h"

namespace jet {

// A map read as it is walked: opening a table keeps the map's row, and a bitmap page is read
// when the walk comes to the pages it covers.
class UsageMap {
 public:
  static constexpr std::uint32_t kEnd = 0xFFFFFFFF;

  UsageMap() = default;
  // The map in `row`. Throws FormatError for a row too short for its kind, or of an unknown
  // kind.
  UsageMap(const std::uint8_t* row, std::size_t length);

  // The first page the map names from `from` on, or kEnd. Throws FormatError for a page
  // beyond the end of the file, and for a reference to a page that is no bitmap page.
  std::uint32_t Next(const Pages& pages, std::uint64_t from) const;
  // Whether the map names `page`; throws as Next does for the bitmap page it looks at.
  bool Contains(const Pages& pages, std::uint32_t page) const;

 private:
  // The bits of bitmap `j` (of the pages from j * span on), or nullptr for none.
  const std::uint8_t* Bitmap(const Pages& pages, std::size_t j, std::size_t& length,
                             std::uint64_t& first) const;
  std::size_t bitmaps() const {
    return inline_ ? 1 : (row_.size() - format::kReferenceMapPages) / 4;
  }

  std::vector<std::uint8_t> row_;
  bool inline_ = true;
};

// Every page, ascending, of the usage map in the row `row_pointer` names. Throws FormatError
// for a map that names a page beyond the end of the file, or that cannot be decoded (an
// unknown kind, a reference to a page that is no bitmap page).
std::vector<std::uint32_t> ReadUsageMap(const Pages& pages, std::uint32_t row_pointer);

// Same for a map row already found (exposed for tests).
std::vector<std::uint32_t> DecodeUsageMap(const Pages& pages, const std::uint8_t* row,
                                          std::size_t length);

// Throws FormatError unless page `number` of a table's owned-pages map is a data page of that
// table, whose definition is at page `owner`. Cursors check each page as they come to it, so
// that opening a table reads none of its pages.
void CheckOwnedPage(const Pages& pages, std::uint32_t number, std::uint32_t owner,
                    const std::string& table);

}  // namespace jet
