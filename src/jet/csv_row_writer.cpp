#include "jet/csv_row_writer.h"

#include <charconv>
#include <cstdint>

#include "jet/text.h"
#include "jet/value_format.h"

namespace jet {

CsvRowWriter::CsvRowWriter(const std::vector<Column>& columns) : values_(columns.size()) {
  kinds_.reserve(columns.size());
  for (const Column& column : columns) {
    switch (column.type) {
      case ColumnType::kByte:
      case ColumnType::kInteger:
      case ColumnType::kLongInteger: kinds_.push_back(Kind::kInteger); break;
      case ColumnType::kText: kinds_.push_back(Kind::kText); break;
      default: kinds_.push_back(Kind::kOther); break;
    }
  }
}

void CsvRowWriter::AppendRow(RowCursor& rows, CharBuffer& out) {
  constexpr std::size_t kIntegerRoom = 24;  // a comma and any 64-bit integer
  for (std::size_t i = 0; i < kinds_.size(); ++i) {
    switch (kinds_[i]) {
      case Kind::kInteger: {
        std::int64_t value = 0;
        if (!rows.ReadInteger(i, value)) break;  // a null, or a value that is not one
        char* p = out.Room(kIntegerRoom);
        if (i > 0) *p++ = ',';
        out.Keep(std::to_chars(p, p + kIntegerRoom - 1, value).ptr);
        continue;
      }
      case Kind::kText: {
        const std::uint8_t* data = nullptr;
        std::size_t length = 0;
        const RowCursor::StoredText stored = rows.ReadStoredText(i, data, length);
        if (stored == RowCursor::StoredText::kOther) break;  // a Jet 3 file's text
        char* p = out.Room(1 + Jet4TextCsvRoom(length));
        if (i > 0) *p++ = ',';
        out.Keep(stored == RowCursor::StoredText::kNull ? p : PutJet4TextAsCsv(p, data, length));
        continue;
      }
      case Kind::kOther: break;
    }
    AppendValue(rows, i, out);
  }
  out.Append('\n');
}

void CsvRowWriter::AppendValue(RowCursor& rows, std::size_t index, CharBuffer& out) {
  Value& value = values_[index];
  rows.Read(index, value);
  if (index > 0) out.Append(',');
  if (const auto* date = std::get_if<DateTime>(&value)) {
    out.Keep(PutDateTime(out.Room(kDateTimeRoom), *date));
  } else if (const auto* b = std::get_if<bool>(&value)) {
    out.Append(*b ? '1' : '0');
  } else if (!IsNull(value)) {
    field_.clear();
    AppendCsvField(field_, value);
    out.Append(field_);
  }
}

}  // namespace jet
