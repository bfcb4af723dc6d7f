/*
 * Turns a cursor's current row into a CSV line. Each column is read into its own slot of values_,
 * then texts, dates and booleans are written straight into the output buffer, while other types
 * are formatted in field_ first.
 */
#include "jet/csv_row_writer.h"

#include <cstring>

#include "jet/value_format.h"

namespace jet {

CsvRowWriter::CsvRowWriter(const std::vector<Column>& columns) : values_(columns.size()) {}

void CsvRowWriter::AppendField(RowCursor& rows, std::size_t index, bool comma, CharBuffer& out) {
  Value& value = values_[index];
  // Read comes before the comma, so a value that throws leaves no dangling comma behind.
  rows.Read(index, value);
  if (comma) out.Append(',');
  AppendValue(value, out);
}

void CsvRowWriter::AppendRow(RowCursor& rows, CharBuffer& out) {
  for (std::size_t i = 0; i < values_.size(); ++i) AppendField(rows, i, i > 0, out);
  out.Append('\n');
}

void CsvRowWriter::AppendValue(const Value& value, CharBuffer& out) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    // Room for the worst case, every character a doubled quote plus the enclosing pair: a"b
    // reserves 2 * 3 + 2 = 8 bytes and fills 6.
    char* p = out.Room(2 * text->size() + 2);
    *p++ = '"';
    if (text->find('"') == std::string::npos) {  // most texts: copied whole
      std::memcpy(p, text->data(), text->size());
      p += text->size();
    } else {
      for (const char c : *text) {
        *p++ = c;
        if (c == '"') *p++ = '"';
      }
    }
    *p++ = '"';
    out.Keep(p);
  } else if (const auto* date = std::get_if<DateTime>(&value)) {
    out.Keep(PutDateTime(out.Room(kDateTimeRoom), *date));
  } else if (const auto* b = std::get_if<bool>(&value)) {
    out.Append(*b ? '1' : '0');
  } else if (!IsNull(value)) {
    // A null appends nothing, which keeps it distinct from an empty text, written as "".
    field_.clear();
    AppendCsvField(field_, value);
    out.Append(field_);
  }
}

}  // namespace jet
