// The report on Table2's ranges from the registry files that cover the same numbers:
// ranges over numbers an earlier range of another operator has, and the same numbers and
// operator given twice with other words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "refdata/issue_tally.h"
#include "refdata/reference_database.h"

namespace refdata {

// A range as written from a registry file.
struct WrittenRange {
  std::int32_t code, first, last;
  std::string operator_name;  // as stored
  std::size_t file;           // into the registry files
  std::size_t line;
};

struct RangeOverlaps {
  static constexpr std::size_t kExamplesShown = 5;

  std::size_t count = 0;              // ranges over numbers of an earlier one of another operator
  std::vector<std::string> examples;  // the first few, each with the range it overlaps
};

// The overlaps among `ranges`; the same numbers and operator given twice become a warning on
// `issues` for the later line.
RangeOverlaps FindOverlaps(std::vector<WrittenRange> ranges, const std::vector<RegistryFile>& files,
                           IssueTally& issues);

// On `log` (in Russian), when there is any: their count and the examples.
void PrintOverlaps(const RangeOverlaps& overlaps, std::ostream& log);

}  // namespace refdata
