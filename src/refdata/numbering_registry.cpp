#include "refdata/numbering_registry.h"

#include <optional>
#include <vector>

#include "refdata/semicolon_csv.h"
#include "refdata/text_encoding.h"

namespace refdata {

namespace {

std::optional<std::int64_t> ParseNumber(std::string_view text) {
  text = Trim(text);
  if (text.empty() || text.size() > 12) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool LooksLikeHeader(const std::vector<std::string>& fields) {
  return !fields.empty() && !ParseNumber(fields[0]).has_value();
}

}  // namespace

void ReadNumberingRegistry(std::string_view file_bytes,
                           const std::function<void(const NumberRange&)>& on_range,
                           const std::function<void(const LineIssue&)>& on_issue) {
  std::string converted;
  const std::string_view text = DecodeToUtf8(file_bytes, converted);
  ForEachLine(text, [&](std::size_t number, std::string_view line) {
    if (Trim(line).empty()) return;
    const std::vector<std::string> fields = SplitFields(line);
    auto skip = [&](std::string reason) { on_issue({number, true, std::move(reason)}); };
    if (number == 1 && LooksLikeHeader(fields)) return;
    if (fields.size() < 6 || fields.size() > 8) {
      skip("expected 6, 7 or 8 fields separated by ';', found " +
           std::to_string(fields.size()));
      return;
    }
    const auto code = ParseNumber(fields[0]);
    const auto first = ParseNumber(fields[1]);
    const auto last = ParseNumber(fields[2]);
    const auto capacity = ParseNumber(fields[3]);
    if (!code || *code > 999) {
      skip("the code \"" + std::string(Trim(fields[0])) + "\" is not a number from 0 to 999");
      return;
    }
    if (!first || !last || *first > 9999999 || *last > 9999999) {
      skip("the range \"" + std::string(Trim(fields[1])) + "\" - \"" +
           std::string(Trim(fields[2])) + "\" is not two numbers of at most seven digits");
      return;
    }
    if (*first > *last) {
      skip("the range starts after it ends");
      return;
    }
    NumberRange range;
    range.line = number;
    range.code = static_cast<std::int32_t>(*code);
    range.first = static_cast<std::int32_t>(*first);
    range.last = static_cast<std::int32_t>(*last);
    range.operator_name = Trim(fields[4]);
    range.region = Trim(fields[5]);
    if (fields.size() == 8 && (range.region.empty() || range.region == "-")) {
      range.region = Trim(fields[6]);
    }
    if (!capacity || *capacity != *last - *first + 1) {
      on_issue({number, false,
                "the capacity \"" + std::string(Trim(fields[3])) +
                    "\" does not match the range; the range is kept"});
    }
    if (range.operator_name.empty()) {
      on_issue({number, false, "no operator given; stored as null"});
    }
    if (range.region.empty()) on_issue({number, false, "no region given; stored as null"});
    on_range(range);
  });
}

}  // namespace refdata
