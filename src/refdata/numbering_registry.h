// Reader of the regulator's numbering registry (files DEF-9xx.csv, ABC-3xx.csv,
// ABC-4xx.csv, ABC-8xx.csv), in each form it has been published in:
//   6 fields  АВС/ DEF;От;До;Емкость;Оператор;Регион
//   7 fields  ...;Регион;ИНН
//   8 fields  ...;Регион;Территория ГАР;ИНН   (Регион "-" means: the territory names it)
// Files are Windows-1251 or UTF-8 with or without a byte-order mark; numbers may be
// zero-padded; values may be quoted CSV or bare with quotes inside.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace refdata {

struct NumberRange {
  std::size_t line = 0;
  std::int32_t code = 0;   // ABC or DEF code, 0-999
  std::int32_t first = 0;  // subscriber numbers, 0-9999999, first <= last
  std::int32_t last = 0;
  std::string operator_name;  // UTF-8, trimmed; empty when not given
  std::string region;         // UTF-8, trimmed; empty when not given
};

struct LineIssue {
  std::size_t line = 0;
  bool skipped = false;  // true: the line gave no range; false: a warning, the range is kept
  std::string reason;    // English
};

// Reads a whole registry file. Every line gives a range, an issue, or both; only empty
// lines and a header on line 1 give neither.
void ReadNumberingRegistry(std::string_view file_bytes,
                           const std::function<void(const NumberRange&)>& on_range,
                           const std::function<void(const LineIssue&)>& on_issue);

}  // namespace refdata
