// Rows of a table as CSV lines, every field exactly as AppendCsvField writes its value.
// Errors are the cursor's, as Read would throw them.
// One writer for one table's cursor at a time.
#pragma once

#include <vector>

#include "core/char_buffer.h"
#include "jet/database.h"
#include "jet/value.h"

namespace query_tool {

class CsvRowWriter {
 public:
  explicit CsvRowWriter(const std::vector<jet::Column>& columns);

  // Appends the current row of `rows` (a cursor over the table of the columns given) as one
  // line: fields separated by commas, ended by LF. Throws what the cursor throws for a
  // malformed value; what was appended of the line then stays in `out`.
  void AppendRow(jet::RowCursor& rows, core::CharBuffer& out);

 private:
  std::vector<jet::Value> values_;  // kept from row to row, so texts keep their buffers
};

}  // namespace query_tool
