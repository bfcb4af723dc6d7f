// Rows of a table as CSV lines, every field exactly as AppendCsvField writes its value, at
// less cost per value: integers and Jet 4 texts are written from their stored bytes,
// without a Value in between. Errors are the cursor's, as Read would throw them.
// One writer for one table's cursor at a time.
#pragma once

#include <string>
#include <vector>

#include "jet/char_buffer.h"
#include "jet/database.h"
#include "jet/value.h"

namespace query_tool {

class CsvRowWriter {
 public:
  explicit CsvRowWriter(const std::vector<jet::Column>& columns);

  // Appends the current row of `rows` (a cursor over the table of the columns given) as one
  // line: fields separated by commas, ended by LF. Throws what the cursor throws for a
  // malformed value; what was appended of the line then stays in `out`.
  void AppendRow(jet::RowCursor& rows, jet::CharBuffer& out);
  // Appends column `index` of the current row of `rows` as one field, after a comma when
  // `comma` is set.
  void AppendField(jet::RowCursor& rows, std::size_t index, bool comma, jet::CharBuffer& out);

 private:
  enum class Kind { kInteger, kText, kOther };
  void PutField(jet::RowCursor& rows, std::size_t index, bool comma, jet::CharBuffer& out);

  // A text column's last value as stored and as written: rows in table order often repeat
  // the text of the row before (an operator's ranges in one region), written again as it is.
  struct LastText {
    bool held = false;
    std::string stored;
    std::string written;
  };

  std::vector<Kind> kinds_;
  std::vector<jet::Value> values_;  // kept from row to row, so texts keep their buffers
  std::vector<LastText> last_texts_;
};

}  // namespace query_tool
