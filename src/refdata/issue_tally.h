// Sums up the lines of the inputs that gave no row, or a doubtful one: a count per file
// and reason, with the first few lines of each.
#pragma once

#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "refdata/numbering_registry.h"

namespace refdata {

class IssueTally {
 public:
  static constexpr std::size_t kExamplesPerReason = 3;

  void Add(const std::string& file, const LineIssue& issue);

  std::size_t skipped_lines() const { return skipped_lines_; }
  std::size_t warnings() const { return warnings_; }

  // One paragraph per file and reason, in the order first met (in Russian):
  //   FILE: не прочитано строк: 12: REASON     ("строк с замечанием" for warnings)
  //     строка 4: DETAIL
  void Print(std::ostream& out) const;

 private:
  struct Tally {
    std::string file;
    LineIssue first;  // reason and kind
    std::size_t count = 0;
    std::vector<std::pair<std::size_t, std::string>> examples;
  };
  std::map<std::tuple<std::string, bool, std::string>, std::size_t> index_;
  std::vector<Tally> tallies_;
  std::size_t skipped_lines_ = 0;
  std::size_t warnings_ = 0;
};

}  // namespace refdata
