// Lines and fields of the semicolon-separated lists the regulator and others publish.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace refdata {

// A line whose fields cannot be told apart; what() says why.
struct MalformedLine : core::Error {
  using core::Error::Error;
};

// Splits one line into fields. A field whose first character after spaces and tabs is a
// quote, and whose closing quote is followed (after spaces and tabs) by the separator or the
// end of the line, is quoted CSV ("" stands for "); a field with bare quotes inside
// (ООО "Т2 Мобайл", "Мегафон" ПАО) is taken as it stands up to the next separator. Throws
// MalformedLine for a quote that is never closed. Fields are not trimmed. A tab separator
// (a spreadsheet's Unicode text) is never taken for padding.
std::vector<std::string> SplitFields(std::string_view line, char separator = ';');

// Calls the visitor with (line number from 1, line without its end) for every line; CR LF,
// LF and a lone CR all end a line.
template <typename Visitor>
void ForEachLine(std::string_view text, Visitor&& visit) {
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end != std::string_view::npos && text[end] == '\r' && next < text.size() &&
        text[next] == '\n') {
      ++next;
    }
    text.remove_prefix(next);
    visit(++number, line);
  }
}

// Leading and trailing spaces and tabs removed.
std::string_view Trim(std::string_view s);

}  // namespace refdata
