// Text of the Jet 4 writer: UTF-8 to Jet's UCS-2, its one-byte form, and Access's rules
// for object names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace jet::writer_detail {

// UTF-8 to UCS-2 little-endian bytes (characters beyond U+FFFF as surrogate pairs).
// Throws jet::Error for malformed UTF-8. `units` counts the UTF-16 code units.
std::vector<std::uint8_t> Utf8ToUcs2Le(std::string_view utf8, std::size_t* units = nullptr);

// Jet's compressed form (FF FE, then one byte per character) for text made only of
// U+0001-U+00FF, where it is shorter. Text with any other character stays UCS-2, as
// Access leaves it; the form that switches between the two is never written.
void CompressText(std::vector<std::uint8_t>& ucs2);

// Throws Error unless `name` is a name Access allows: 1-64 characters, no . ! ` [ ], no
// leading space, no control characters. `what` names the object ("table", "column"...).
void CheckObjectName(const std::string& name, const char* what);

}  // namespace jet::writer_detail
