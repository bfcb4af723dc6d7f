// Reader of the regulator's numbering registry (files DEF-9xx.csv, ABC-3xx.csv,
// ABC-4xx.csv, ABC-8xx.csv). A header line (one that names at least three columns, in
// Russian or English: АВС/ DEF, От, До, Емкость, Оператор, Регион, Территория ГАР, ИНН;
// code, begin, end, capacity, operator, region, territory, inn) decides which column is
// which; a file without one is read by position, in each form the registry has had:
//   6 fields  АВС/ DEF;От;До;Емкость;Оператор;Регион
//   7 fields  ...;Регион;ИНН
//   8 fields  ...;Регион;Территория ГАР;ИНН   (Регион "-" means: the territory names it)
// Files are Windows-1251 or UTF-8 (decided line by line), with or without a byte-order
// mark, or UTF-16 behind its mark; fields are separated by ';', or by tabs where the first
// line has no ';'; a trailing separator is an empty field. Numbers may be zero-padded;
// values may be quoted CSV or bare with quotes inside.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "refdata/text_encoding.h"

namespace refdata {

struct NumberRange {
  std::size_t line = 0;
  std::int32_t code = 0;   // ABC or DEF code, 0-999
  std::int32_t first = 0;  // subscriber numbers, 0-9999999, first <= last
  std::int32_t last = 0;
  // UTF-8, trimmed, as the registry writes them; empty when not given.
  std::string operator_name;
  std::string region;     // Регион ("-" in the 8-field form: see the territory)
  std::string territory;  // Территория ГАР (8 fields only)
  std::string inn;        // ИНН (7 and 8 fields)
};

struct LineIssue {
  std::size_t line = 0;
  bool skipped = false;  // true: the line gave no range; false: a warning, the range is kept
  std::string reason;    // Russian, the same for every line of its kind
  std::string detail;    // what this line holds that is at fault; may be empty
};

// Reads a whole registry file (bytes as stored, decoded by DecodeToUtf8, which `on_decoded`
// gets). Every line gives a range, an issue, or both; only empty lines and a header as the
// first line give neither (a header with columns it does not know gives one warning naming
// them). Throws ImportError for a header without a column a range needs, naming it.
void ReadNumberingRegistry(std::string_view file_bytes,
                           const std::function<void(const NumberRange&)>& on_range,
                           const std::function<void(const LineIssue&)>& on_issue,
                           const std::function<void(const DecodedText&)>& on_decoded = {});

}  // namespace refdata
