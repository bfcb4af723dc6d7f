/*
 * Reads a row column by column, one value slot for each, and formats every value before the next
 * is read; the number of slots fixes the number of fields.
 */
#include "csv_row_writer.h"

#include "csv_field.h"

namespace query_tool {

CsvRowWriter::CsvRowWriter(const std::vector<jet::Column>& columns) : values_(columns.size()) {}

void CsvRowWriter::AppendRow(jet::RowCursor& rows, core::CharBuffer& out) {
  for (std::size_t i = 0; i < values_.size(); ++i) {
    rows.Read(i, values_[i]);
    if (i > 0) out.Append(',');
    AppendCsvField(out, values_[i]);
  }
  out.Append('\n');
}

}  // namespace query_tool
