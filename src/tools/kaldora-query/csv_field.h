// CSV fields as kaldora-query writes them (RFC 4180): a null is an empty field, a text is
// always quoted (so an empty text is ""), every other value is bare.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/char_buffer.h"
#include "jet/value.h"

namespace query_tool {

void AppendCsvField(core::CharBuffer& out, const jet::Value& value);
// A header name, quoted only when it holds a comma, a quote, CR or LF.
void AppendCsvName(core::CharBuffer& out, std::string_view name);

// An integer field at `p`, which has room for kCsvIntegerRoom bytes; returns its end.
inline constexpr std::size_t kCsvIntegerRoom = 20;  // "-9223372036854775808"
inline char* PutCsvInteger(char* p, std::int64_t value) {
  return std::to_chars(p, p + kCsvIntegerRoom, value).ptr;
}

// Quotes the text already written at [open + 1, end): a '"' at `open`, each '"' in the text
// doubled, and a closing '"'. Needs room for twice the text and two quotes from `open` on;
// returns the field's end.
char* QuoteCsvField(char* open, char* end);

}  // namespace query_tool
