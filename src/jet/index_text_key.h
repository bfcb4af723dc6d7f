// Index keys of Jet 4 text columns in the "General legacy" sort order (LCID 1033, version 0),
// for the characters whose codes were checked against keys Access wrote: U+0001-U+00FF, and
// the Cyrillic alphabet with Ё. Any other character makes a value unencodable: a key we are
// not sure of is never written.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "jet/format.h"

namespace jet {

// The sort order a text column must have for these keys (column descriptor fields).
inline constexpr std::uint16_t kGeneralLegacySortOrder = format::kSortOrderGeneral;
inline constexpr std::uint8_t kGeneralLegacySortVersion = format::kSortVersionLegacy;

// Appends the flag byte and the key of the UTF-8 text `value` in an ascending column. False,
// with `key` as it was, when a character's codes are not known, when the value is longer
// than the 255 characters a key holds, or for a descending column.
bool AppendTextKey(std::string_view value, bool ascending, std::vector<std::uint8_t>& key);

}  // namespace jet
