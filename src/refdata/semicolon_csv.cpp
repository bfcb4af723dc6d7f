#include "refdata/semicolon_csv.h"

namespace refdata {

namespace {

bool IsPadding(char c) { return c == ' ' || c == '\t'; }
// Padding around a field: a tab is none where it separates the fields.
bool IsPaddingBetween(char c, char separator) { return c != separator && IsPadding(c); }

// Parses a quoted field whose opening quote is at `open`. Returns false when the closing
// quote is followed by more than padding before the separator: then the quotes are bare.
bool ParseQuoted(std::string_view line, std::size_t open, char separator, std::string& out,
                 std::size_t& end) {
  std::string value;
  for (std::size_t i = open + 1; i < line.size(); ++i) {
    if (line[i] != '"') {
      value.push_back(line[i]);
      continue;
    }
    if (i + 1 < line.size() && line[i + 1] == '"') {
      value.push_back('"');
      ++i;
      continue;
    }
    std::size_t after = i + 1;
    while (after < line.size() && IsPaddingBetween(line[after], separator)) ++after;
    if (after < line.size() && line[after] != separator) return false;
    out = std::move(value);
    end = after;
    return true;
  }
  throw MalformedLine("поле в кавычках не закрыто (кавычка на " + std::to_string(open + 1) +
                      "-м знаке строки)");
}

}  // namespace

std::vector<std::string> SplitFields(std::string_view line, char separator) {
  std::vector<std::string> fields;
  std::size_t pos = 0;
  while (true) {
    std::string field;
    std::size_t first = pos;
    while (first < line.size() && IsPaddingBetween(line[first], separator)) ++first;
    std::size_t end = 0;
    if (first >= line.size() || line[first] != '"' ||
        !ParseQuoted(line, first, separator, field, end)) {
      end = std::min(line.find(separator, pos), line.size());
      field.assign(line.substr(pos, end - pos));
    }
    fields.push_back(std::move(field));
    if (end >= line.size()) break;
    pos = end + 1;  // past the separator
  }
  return fields;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsPadding(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsPadding(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace refdata
