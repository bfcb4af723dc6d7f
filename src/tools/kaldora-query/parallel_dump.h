// A table dumped on several threads: runs of its data pages formatted at once, written in
// table order, byte for byte what one thread writes.
#pragma once

#include <cstddef>

#include "core/char_buffer.h"
#include "jet/database.h"

namespace query_tool {

// Appends the table's rows as CSV lines to `out`, written through WriteOut whenever a row
// leaves `write_at` bytes or more in it, just as a dump on one thread does; what is left
// stays in `out`. On a row that cannot be read, throws its error with the rows before it
// written as one thread would have written them. False, with nothing done, where the rows
// cannot be read on several threads or the table is too small for them to gain anything.
bool DumpRowsInParallel(const jet::Table& table, core::CharBuffer& out, std::size_t write_at);

}  // namespace query_tool
