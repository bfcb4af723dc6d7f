// Usage maps: the sets of pages a table owns, stored inline or through bitmap pages.
#pragma once

#include <cstdint>
#include <vector>

#include "jet/pages.h"

namespace jet {

// The pages, ascending, of the usage map in the row `row_pointer` names. Pages beyond the
// end of the file are left out. Throws FormatError for a map of unknown kind.
std::vector<std::uint32_t> ReadUsageMap(const Pages& pages, std::uint32_t row_pointer);

// Same for a map row already found (exposed for tests).
std::vector<std::uint32_t> DecodeUsageMap(const Pages& pages, const std::uint8_t* row,
                                          std::size_t length);

}  // namespace jet
