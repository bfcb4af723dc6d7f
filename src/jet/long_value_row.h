// The row a memo or OLE value's pointer names, checked to be a row of a long-value page: a
// pointer at a table's row would read that row's bytes as the value.
#pragma once

#include <cstdint>

#include "jet/pages.h"

namespace jet {

// Throws FormatError for a pointer to a page that is no long-value data page, and as
// RowAtPointer does.
RowSpan LongValueRowAt(const Pages& pages, std::uint32_t pointer);

}  // namespace jet
