/*
 * Splits a value pointer into page and row, so 0x1203 means row 3 of page 0x12, and checks the
 * page's owner before looking up the row.
 */
#include "jet/long_value_row.h"

#include <string>

#include "jet/errors.h"

namespace jet {

RowSpan LongValueRowAt(const Pages& pages, std::uint32_t pointer) {
  const DataPage page(pages, pointer >> 8);
  if (page.owner() != kLongValueOwner) {
    throw DamagedFileError("a memo or OLE value points at row " + std::to_string(pointer & 0xFF) +
                           " of page " + std::to_string(pointer >> 8) +
                           ", which holds no long values");
  }
  return page.Row(static_cast<std::uint16_t>(pointer & 0xFF));
}

}  // namespace jet
