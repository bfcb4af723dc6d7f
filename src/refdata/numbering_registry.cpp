/*
 * Reads the numbering registry line by line and hands each valid range to on_range. A line passes
 * the checks in order: the split, the number of fields, the code, the bounds and their order; the
 * first that fails reports the line as skipped and ends its reading. Doubts about the capacity,
 * operator or region are reported as warnings, and the range is still delivered after them.
 */
#include "refdata/numbering_registry.h"

#include <optional>
#include <vector>

#include "refdata/semicolon_csv.h"

namespace refdata {

namespace {

std::optional<std::int64_t> ParseNumber(std::string_view text) {
  text = Trim(text);
  // Twelve digits stay far below the int64 limit, so the loop cannot overflow; the callers apply
  // the narrower ranges.
  if (text.empty() || text.size() > 12) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool LooksLikeHeader(std::string_view line) {
  // Without a ';' the end is npos and substr takes the whole line.
  const std::size_t end = line.find(';');
  return !ParseNumber(line.substr(0, end)).has_value();
}

std::string Quoted(std::string_view s) {
  std::string out = "\"";
  out += Trim(s);
  out += '"';
  return out;
}

}  // namespace

void ReadNumberingRegistry(std::string_view file_bytes,
                           const std::function<void(const NumberRange&)>& on_range,
                           const std::function<void(const LineIssue&)>& on_issue,
                           const std::function<void(const DecodedText&)>& on_decoded) {
  std::string converted;
  const DecodedText decoded = DecodeToUtf8(file_bytes, converted);
  if (on_decoded) on_decoded(decoded);
  ForEachLine(decoded.text, [&](std::size_t number, std::string_view line) {
    if (Trim(line).empty()) return;
    if (number == 1 && LooksLikeHeader(line)) return;
    auto skip = [&](std::string reason, std::string detail) {
      on_issue({number, true, std::move(reason), std::move(detail)});
    };
    std::vector<std::string> fields;
    try {
      fields = SplitFields(line);
    } catch (const MalformedLine& e) {
      skip("a quote is never closed", e.what());
      return;
    }
    if (fields.size() < 6 || fields.size() > 8) {
      // The 2015 files end with the HTML trailer of the page they were saved from.
      if (Trim(line).starts_with("</")) {
        skip("HTML markup, not a registry line", Quoted(line));
      } else {
        skip("expected 6, 7 or 8 fields separated by ';'",
             "found " + std::to_string(fields.size()));
      }
      return;
    }
    const auto code = ParseNumber(fields[0]);
    const auto first = ParseNumber(fields[1]);
    const auto last = ParseNumber(fields[2]);
    const auto capacity = ParseNumber(fields[3]);
    // The limits are checked while the values are still 64-bit, before the casts to int32 below.
    if (!code || *code > 999) {
      skip("the code is not a number from 0 to 999", Quoted(fields[0]));
      return;
    }
    if (!first || !last || *first > 9999999 || *last > 9999999) {
      skip("the range is not two numbers of at most seven digits",
           Quoted(fields[1]) + " - " + Quoted(fields[2]));
      return;
    }
    if (*first > *last) {
      skip("the range starts after it ends", Quoted(fields[1]) + " - " + Quoted(fields[2]));
      return;
    }
    NumberRange range;
    range.line = number;
    range.code = static_cast<std::int32_t>(*code);
    range.first = static_cast<std::int32_t>(*first);
    range.last = static_cast<std::int32_t>(*last);
    range.operator_name = Trim(fields[4]);
    range.region = Trim(fields[5]);
    // The territory exists only in the eight-field form, where it comes before the INN. With seven
    // fields the last one is the INN, with six there is neither.
    if (fields.size() == 8) range.territory = Trim(fields[6]);
    if (fields.size() >= 7) range.inn = Trim(fields.back());
    // Both ends count, so 0 to 1999999 must give 2000000. A capacity that is not a number gets the
    // same warning.
    if (!capacity || *capacity != *last - *first + 1) {
      on_issue({number, false, "the capacity does not match the range; the range is kept",
                Quoted(fields[3])});
    }
    if (range.operator_name.empty()) {
      on_issue({number, false, "no operator given; stored as null", ""});
    }
    // A lone "-" counts as no region; a given territory is enough to hold the warning back.
    if ((range.region.empty() || range.region == "-") && range.territory.empty()) {
      on_issue({number, false, "no region given; stored as null", ""});
    }
    on_range(range);
  });
}

}  // namespace refdata
