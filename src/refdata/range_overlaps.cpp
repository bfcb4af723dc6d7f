/*
 * Finds ranges that cover the same numbers by sorting them and passing over them once. Each range
 * is compared with its neighbour, to warn of repeated lines, and with the furthest-reaching range
 * so far, to count overlaps between operators. PrintOverlaps then logs the count and the few
 * examples kept.
 */
#include "refdata/range_overlaps.h"

#include <algorithm>
#include <tuple>

#include "core/case_folding.h"

namespace refdata {

namespace {

// The code is written once, since both ranges share it whenever this is called.
std::string Described(const WrittenRange& w, const WrittenRange& reached,
                      const std::vector<RegistryFile>& files) {
  return files[w.file].path + ":" + std::to_string(w.line) + " (" + std::to_string(w.code) + " " +
         std::to_string(w.first) + "-" + std::to_string(w.last) + ", " + w.operator_name + ") и " +
         files[reached.file].path + ":" + std::to_string(reached.line) + " (" +
         std::to_string(reached.first) + "-" + std::to_string(reached.last) + ", " +
         reached.operator_name + ")";
}

bool SameNumbers(const WrittenRange& a, const WrittenRange& b) {
  return std::tie(a.code, a.first, a.last) == std::tie(b.code, b.first, b.last);
}

}  // namespace

RangeOverlaps FindOverlaps(std::vector<WrittenRange> ranges, const std::vector<RegistryFile>& files,
                           IssueTally& issues) {
  // The pass below needs ascending starts within each code. Stability keeps equal ranges in input
  // order, so the warning falls on the one given later.
  std::stable_sort(ranges.begin(), ranges.end(), [](const WrittenRange& a, const WrittenRange& b) {
    return std::tie(a.code, a.first, a.last) < std::tie(b.code, b.first, b.last);
  });
  RangeOverlaps overlaps;
  // `reach`: of the ranges so far, the one that reaches furthest.
  for (std::size_t i = 0, reach = 0; i < ranges.size(); ++i) {
    const WrittenRange& w = ranges[i];
    if (i > 0) {
      const WrittenRange& p = ranges[i - 1];
      if (SameNumbers(p, w) && core::EqualsIgnoreCase(w.operator_name, p.operator_name)) {
        issues.Add(files[w.file].path,
                   {w.line, false,
                    "те же номера и оператор, что в другой строке, но другие "
                    "регион или ИНН; записаны обе",
                    "как " + files[p.file].path + ":" + std::to_string(p.line)});
      }
    }
    // Bounds are inclusive. Comparing with the previous range alone would miss overlaps: after
    // 0-99 and 10-19, the range 50-60 is clear of 10-19 but lies within 0-99.
    if (i > 0 && w.code == ranges[reach].code && w.first <= ranges[reach].last) {
      if (!core::EqualsIgnoreCase(w.operator_name, ranges[reach].operator_name)) {
        ++overlaps.count;
        if (overlaps.examples.size() < RangeOverlaps::kExamplesShown) {
          overlaps.examples.push_back(Described(w, ranges[reach], files));
        }
      }
      // Done for the same operator too, or later overlaps with the longer range would be missed.
      if (w.last > ranges[reach].last) reach = i;
    } else {
      reach = i;
    }
  }
  return overlaps;
}

void PrintOverlaps(const RangeOverlaps& overlaps, std::ostream& log) {
  if (overlaps.count == 0) return;
  log << "Table2: диапазонов на номерах диапазона другого оператора: " << overlaps.count
      << "; записаны все:\n";
  for (const std::string& e : overlaps.examples) log << "  " << e << "\n";
  // With 7 overlaps and 5 examples this prints 2; with 5 or fewer there is no remainder to print.
  if (overlaps.count > overlaps.examples.size()) {
    log << "  и ещё " << overlaps.count - overlaps.examples.size() << "\n";
  }
}

}  // namespace refdata
