#include "refdata/semicolon_csv.h"

namespace refdata {

namespace {

// Parses a quoted field starting at `pos` (on the opening quote). Returns false when the
// closing quote is not followed by the separator or the end, so the field is not quoted CSV.
bool ParseQuoted(std::string_view line, std::size_t& pos, char separator, std::string& out) {
  std::size_t i = pos + 1;
  std::string value;
  while (i < line.size()) {
    if (line[i] == '"') {
      if (i + 1 < line.size() && line[i + 1] == '"') {
        value.push_back('"');
        i += 2;
        continue;
      }
      if (i + 1 == line.size() || line[i + 1] == separator) {
        out = std::move(value);
        pos = i + 1;
        return true;
      }
      return false;
    }
    value.push_back(line[i++]);
  }
  return false;
}

}  // namespace

std::vector<std::string> SplitFields(std::string_view line, char separator) {
  std::vector<std::string> fields;
  std::size_t pos = 0;
  while (true) {
    std::string field;
    const std::size_t start = pos;
    if (pos < line.size() && line[pos] == '"' && ParseQuoted(line, pos, separator, field)) {
      // pos is now on the separator or the end
    } else {
      pos = start;
      const std::size_t end = line.find(separator, pos);
      field.assign(line.substr(pos, end == std::string_view::npos ? std::string_view::npos
                                                                  : end - pos));
      pos = end == std::string_view::npos ? line.size() : end;
    }
    fields.push_back(std::move(field));
    if (pos >= line.size()) break;
    ++pos;  // the separator
  }
  return fields;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace refdata
