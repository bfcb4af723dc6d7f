// A query's rows as CSV lines, each field as AppendCsvField writes its value; stored texts
// and numbers go straight from the file's bytes.
#pragma once

#include <cstddef>
#include <vector>

#include "csv_row_writer.h"
#include "db/query.h"
#include "jet/char_buffer.h"

namespace query_tool {

// Appends the values of `fields` (indexes into query.fields()) of row `row` as one line, LF
// ended. `writer` is over query.table_columns(). Throws what Query::value() throws.
void AppendQueryRow(const db::Query& query, std::size_t row, const std::vector<std::size_t>& fields,
                    CsvRowWriter& writer, jet::CharBuffer& out);

}  // namespace query_tool
