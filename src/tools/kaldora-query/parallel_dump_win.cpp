#include "parallel_dump.h"

namespace query_tool {

// The Windows build reads its files lazily, which one thread at a time must do.
bool DumpRowsInParallel(const jet::Table&, core::CharBuffer&, std::size_t) { return false; }

}  // namespace query_tool
