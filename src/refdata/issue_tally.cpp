/*
 * Groups line issues by file, kind and reason and prints the groups. index_ finds a group's
 * position in tallies_, which keeps the order of first meeting that the map would lose.
 */
#include "refdata/issue_tally.h"

#include <tuple>

namespace refdata {

void IssueTally::Add(const std::string& file, const LineIssue& issue) {
  ++(issue.skipped ? skipped_lines_ : warnings_);
  const auto key = std::make_tuple(file, issue.skipped, issue.reason);
  // The size before push_back is the new element's position; unlike a pointer, it stays valid as
  // the vector grows.
  auto [at, added] = index_.emplace(key, tallies_.size());
  if (added) tallies_.push_back({file, issue, 0, {}});
  Tally& tally = tallies_[at->second];
  ++tally.count;
  if (tally.examples.size() < kExamplesPerReason) {
    tally.examples.emplace_back(issue.line, issue.detail);
  }
}

void IssueTally::Print(std::ostream& out) const {
  for (const Tally& t : tallies_) {
    out << t.file << (t.first.skipped ? ": не прочитано строк: " : ": строк с замечанием: ")
        << t.count << ": " << t.first.reason << "\n";
    for (const auto& [line, detail] : t.examples) {
      out << "  строка " << line << (detail.empty() ? "" : ": ") << detail << "\n";
    }
    // Twelve lines with one reason print three examples and "и ещё 9".
    if (t.count > t.examples.size()) {
      out << "  и ещё " << t.count - t.examples.size() << "\n";
    }
  }
}

}  // namespace refdata
