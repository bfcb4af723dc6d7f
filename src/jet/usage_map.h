// Usage maps: the sets of pages a table owns, stored inline or through bitmap pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jet/pages.h"

namespace jet {

// The pages, ascending, of the usage map in the row `row_pointer` names. Throws FormatError
// for a map that names a page beyond the end of the file, or that cannot be decoded (an
// unknown kind, a reference to a page that is no bitmap page).
std::vector<std::uint32_t> ReadUsageMap(const Pages& pages, std::uint32_t row_pointer);

// Same for a map row already found (exposed for tests).
std::vector<std::uint32_t> DecodeUsageMap(const Pages& pages, const std::uint8_t* row,
                                          std::size_t length);

// Throws FormatError unless page `number` of a table's owned-pages map is a data page of that
// table, whose definition is at page `owner`. Cursors check each page as they come to it, so
// that opening a table reads none of its pages.
void CheckOwnedPage(const Pages& pages, std::uint32_t number, std::uint32_t owner, const std::string& table);

}  // namespace jet
