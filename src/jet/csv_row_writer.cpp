#include "jet/csv_row_writer.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "jet/text.h"
#include "jet/value_format.h"

namespace jet {

CsvRowWriter::CsvRowWriter(const std::vector<Column>& columns)
    : values_(columns.size()), last_texts_(columns.size()) {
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

// Defined first, inline: a row's loop over its fields keeps the work of each in place.
inline void CsvRowWriter::PutField(RowCursor& rows, std::size_t index, bool comma, CharBuffer& out) {
  constexpr std::size_t kIntegerRoom = 24;  // a comma and any 64-bit integer
  switch (kinds_[index]) {
    case Kind::kInteger: {
      std::int64_t value = 0;
      if (!rows.ReadInteger(index, value)) break;  // a null, or a value that is not one
      char* p = out.Room(kIntegerRoom);
      if (comma) *p++ = ',';
      out.Keep(std::to_chars(p, p + kIntegerRoom - 1, value).ptr);
      return;
    }
    case Kind::kText: {
      const std::uint8_t* data = nullptr;
      std::size_t length = 0;
      const RowCursor::StoredText stored = rows.ReadStoredText(index, data, length);
      if (stored == RowCursor::StoredText::kOther) break;  // a Jet 3 file's text
      if (stored == RowCursor::StoredText::kNull) {
        if (comma) out.Append(',');
        return;
      }
      LastText& last = last_texts_[index];
      const bool again =
          last.held && length == last.stored.size() && std::memcmp(data, last.stored.data(), length) == 0;
      char* p = out.Room(1 + (again ? last.written.size() : Jet4TextCsvRoom(length)));
      if (comma) *p++ = ',';
      if (again) {
        std::memcpy(p, last.written.data(), last.written.size());
        out.Keep(p + last.written.size());
        return;
      }
      char* end = PutJet4TextAsCsv(p, data, length);
      out.Keep(end);
      last.held = true;
      last.stored.assign(reinterpret_cast<const char*>(data), length);
      last.written.assign(p, end);
      return;
    }
    case Kind::kOther: break;
  }
  Value& value = values_[index];
  rows.Read(index, value);
  if (comma) out.Append(',');
  AppendValue(value, out);
}

void CsvRowWriter::AppendRow(RowCursor& rows, CharBuffer& out) {
  for (std::size_t i = 0; i < kinds_.size(); ++i) PutField(rows, i, i > 0, out);
  out.Append('\n');
}

void CsvRowWriter::AppendField(RowCursor& rows, std::size_t index, bool comma, CharBuffer& out) {
  PutField(rows, index, comma, out);
}

void CsvRowWriter::AppendValue(const Value& value, CharBuffer& out) {
  if (const auto* text = std::get_if<std::string>(&value)) {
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
    field_.clear();
    AppendCsvField(field_, value);
    out.Append(field_);
  }
}

}  // namespace jet
