#include "csv_field.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "jet/value_format.h"

namespace query_tool {
namespace {

// QuoteCsvField for a text of many quotes, a byte at a time from the back.
char* QuoteEachByte(char* open, char* end) {
  char* const field_end = end + std::count(open + 1, end, '"');
  for (char *from = end, *to = field_end; from != to;) {
    *--to = *--from;
    if (*from == '"') *--to = '"';
  }
  *field_end = '"';
  return field_end + 1;
}

void AppendQuoted(core::CharBuffer& out, std::string_view text) {
  char* p = out.Room(2 * text.size() + 2);
  if (!text.empty()) std::memcpy(p + 1, text.data(), text.size());
  out.Keep(QuoteCsvField(p, p + 1 + text.size()));
}

}  // namespace

char* QuoteCsvField(char* open, char* end) {
  *open = '"';
  // Most texts hold no quote, and those that do few: the quotes are found with memchr, and
  // the runs between them move back once each, the last run first.
  constexpr std::size_t kMaxQuotes = 16;
  char* quotes[kMaxQuotes];
  std::size_t count = 0;
  for (char* at = open + 1; at != end; ++at) {
    at = static_cast<char*>(std::memchr(at, '"', static_cast<std::size_t>(end - at)));
    if (at == nullptr) break;
    if (count == kMaxQuotes) return QuoteEachByte(open, end);
    quotes[count++] = at;
  }
  char* run_end = end;
  for (std::size_t k = count; k > 0; --k) {
    char* quote = quotes[k - 1];
    std::memmove(quote + k, quote,
                 static_cast<std::size_t>(run_end - quote));  // the quote, then its run
    quote[k - 1] = '"';
    run_end = quote;
  }
  end += count;
  *end = '"';
  return end + 1;
}

void AppendCsvField(core::CharBuffer& out, const jet::Value& value) {
  if (jet::IsNull(value)) return;
  if (const auto* text = std::get_if<std::string>(&value)) {
    AppendQuoted(out, *text);
  } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
    out.Keep(PutCsvInteger(out.Room(kCsvIntegerRoom), *i));
  } else if (const auto* date = std::get_if<jet::DateTime>(&value)) {
    out.Keep(jet::PutDateTime(out.Room(jet::kDateTimeRoom), *date));
  } else if (const auto* b = std::get_if<bool>(&value)) {
    out.Append(*b ? '1' : '0');
  } else if (const auto* bytes = std::get_if<jet::Bytes>(&value);
             bytes != nullptr && bytes->empty()) {
    out.Append("\"\"");  // quoted, as an empty text is, so it never reads as a null
  } else {
    out.Append(jet::FormatValue(value));
  }
}

void AppendCsvName(core::CharBuffer& out, std::string_view name) {
  if (name.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.Append(name);
    return;
  }
  AppendQuoted(out, name);
}

}  // namespace query_tool
