#include "csv_field.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "jet/value_format.h"

namespace query_tool {

char* QuoteCsvField(char* open, char* end) {
  char* text = open + 1;
  *open = '"';
  // Most texts hold no quote: nothing moves.
  char* const field_end = end + std::count(text, end, '"');
  for (char *from = end, *to = field_end; from != to;) {  // from the back, each byte once
    *--to = *--from;
    if (*from == '"') *--to = '"';
  }
  *field_end = '"';
  return field_end + 1;
}

namespace {

void AppendQuoted(jet::CharBuffer& out, std::string_view text) {
  char* p = out.Room(2 * text.size() + 2);
  if (!text.empty()) std::memcpy(p + 1, text.data(), text.size());
  out.Keep(QuoteCsvField(p, p + 1 + text.size()));
}

}  // namespace

void AppendCsvField(jet::CharBuffer& out, const jet::Value& value) {
  if (jet::IsNull(value)) return;
  if (const auto* text = std::get_if<std::string>(&value)) {
    AppendQuoted(out, *text);
  } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
    constexpr std::size_t kIntegerRoom = 24;
    char* p = out.Room(kIntegerRoom);
    out.Keep(std::to_chars(p, p + kIntegerRoom, *i).ptr);
  } else if (const auto* date = std::get_if<jet::DateTime>(&value)) {
    out.Keep(jet::PutDateTime(out.Room(jet::kDateTimeRoom), *date));
  } else if (const auto* b = std::get_if<bool>(&value)) {
    out.Append(*b ? '1' : '0');
  } else if (const auto* bytes = std::get_if<jet::Bytes>(&value); bytes != nullptr && bytes->empty()) {
    out.Append("\"\"");  // quoted, as an empty text is, so it never reads as a null
  } else {
    out.Append(jet::FormatValue(value));
  }
}

void AppendCsvName(jet::CharBuffer& out, std::string_view name) {
  if (name.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.Append(name);
    return;
  }
  AppendQuoted(out, name);
}

}  // namespace query_tool
