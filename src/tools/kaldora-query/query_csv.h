// A query's rows as CSV lines, each field as AppendCsvField writes its value.
#pragma once

#include <cstddef>
#include <vector>

#include "core/char_buffer.h"
#include "db/query.h"

namespace query_tool {

// Appends the values of `fields` (indexes into query.fields()) of row `row` as one line, LF
// ended. Throws what Query::value() throws.
void AppendQueryRow(const db::Query& query, std::size_t row, const std::vector<std::size_t>& fields,
                    core::CharBuffer& out);

}  // namespace query_tool
