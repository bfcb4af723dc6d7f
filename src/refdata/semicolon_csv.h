// Lines and fields of the semicolon-separated lists the regulator and others publish.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace refdata {

// Splits one line into fields. A field that starts with a quote and whose closing quote
// is followed by the separator or the end of the line is quoted CSV ("" stands for ");
// any other field, including one with bare quotes inside (ООО "Т2 Мобайл"), is taken as it
// stands up to the next separator. Fields are not trimmed.
std::vector<std::string> SplitFields(std::string_view line, char separator = ';');

// Calls the visitor with (line number from 1, line without its CR LF or LF) for every line.
template <typename Visitor>
void ForEachLine(std::string_view text, Visitor&& visit) {
  std::size_t number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    visit(++number, line);
  }
}

// Leading and trailing spaces and tabs removed.
std::string_view Trim(std::string_view s);

}  // namespace refdata
