#include "csv_row_writer.h"

#include <cstdint>
#include <cstring>

#include "csv_field.h"

namespace query_tool {

CsvRowWriter::CsvRowWriter(const std::vector<jet::Column>& columns)
    : values_(columns.size()), last_texts_(columns.size()) {
  kinds_.reserve(columns.size());
  for (const jet::Column& column : columns) {
    switch (column.type) {
      case jet::ColumnType::kByte:
      case jet::ColumnType::kInteger:
      case jet::ColumnType::kLongInteger: kinds_.push_back(Kind::kInteger); break;
      case jet::ColumnType::kText: kinds_.push_back(Kind::kText); break;
      default: kinds_.push_back(Kind::kOther); break;
    }
  }
}

// Defined first, inline: a row's loop over its fields keeps the work of each in place.
inline void CsvRowWriter::PutField(jet::RowCursor& rows, std::size_t index, bool comma,
                                   jet::CharBuffer& out) {
  switch (kinds_[index]) {
    case Kind::kInteger: {
      std::int64_t value = 0;
      if (!rows.ReadInteger(index, value)) break;  // a null, or a value that is not one
      char* p = out.Room(1 + kCsvIntegerRoom);
      if (comma) *p++ = ',';
      out.Keep(PutCsvInteger(p, value));
      return;
    }
    case Kind::kText: {
      const std::uint8_t* data = nullptr;
      std::size_t length = 0;
      const jet::RowCursor::StoredText stored = rows.ReadStoredText(index, data, length);
      if (stored == jet::RowCursor::StoredText::kOther) break;  // a Jet 3 file's text
      if (stored == jet::RowCursor::StoredText::kNull) {
        if (comma) out.Append(',');
        return;
      }
      LastText& last = last_texts_[index];
      const bool again =
          last.held && length == last.stored.size() && std::memcmp(data, last.stored.data(), length) == 0;
      char* p = out.Room(1 + (again ? last.written.size() : StoredTextFieldRoom(length)));
      if (comma) *p++ = ',';
      if (again) {
        std::memcpy(p, last.written.data(), last.written.size());
        out.Keep(p + last.written.size());
        return;
      }
      char* end = PutStoredTextField(p, data, length);
      out.Keep(end);
      last.held = true;
      last.stored.assign(reinterpret_cast<const char*>(data), length);
      last.written.assign(p, end);
      return;
    }
    case Kind::kOther: break;
  }
  jet::Value& value = values_[index];
  rows.Read(index, value);
  if (comma) out.Append(',');
  AppendCsvField(out, value);
}

void CsvRowWriter::AppendRow(jet::RowCursor& rows, jet::CharBuffer& out) {
  for (std::size_t i = 0; i < kinds_.size(); ++i) PutField(rows, i, i > 0, out);
  out.Append('\n');
}

void CsvRowWriter::AppendField(jet::RowCursor& rows, std::size_t index, bool comma,
                               jet::CharBuffer& out) {
  PutField(rows, index, comma, out);
}

}  // namespace query_tool
