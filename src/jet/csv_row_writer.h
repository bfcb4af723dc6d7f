// Rows of a table as CSV lines, every field exactly as AppendCsvField writes its value.
// Errors are the cursor's, as Read would throw them.
// One writer for one table's cursor at a time.
#pragma once

#include <string>
#include <vector>

#include "jet/char_buffer.h"
#include "jet/database.h"
#include "jet/value.h"

namespace jet {

class CsvRowWriter {
 public:
  explicit CsvRowWriter(const std::vector<Column>& columns);

  // Appends the current row of `rows` (a cursor over the table of the columns given) as one
  // line: fields separated by commas, ended by LF. Throws what the cursor throws for a
  // malformed value; what was appended of the line then stays in `out`.
  void AppendRow(RowCursor& rows, CharBuffer& out);
  // Appends column `index` of the current row of `rows` as one field, after a comma when
  // `comma` is set.
  void AppendField(RowCursor& rows, std::size_t index, bool comma, CharBuffer& out);
  // Appends a value as one field, as AppendCsvField does.
  void AppendValue(const Value& value, CharBuffer& out);

 private:
  std::vector<Value> values_;  // kept from row to row, so texts keep their buffers
  std::string field_;
};

}  // namespace jet
