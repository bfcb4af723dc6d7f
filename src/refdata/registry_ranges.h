// Table2's rows from the registry files: each range once (an exact repeat of a line is
// stored once, and counted), under the operator's one name across the files, with its
// region and district, dated by its file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "jet/value.h"
#include "refdata/city_list_subjects.h"
#include "refdata/issue_tally.h"
#include "refdata/numbering_registry.h"
#include "refdata/operator_spellings.h"
#include "refdata/range_overlaps.h"
#include "refdata/range_table.h"
#include "refdata/reference_database.h"

namespace refdata {

class RegistryRanges {
 public:
  // Reads every file once for the operators' names, before any range is written. Throws
  // ImportError for a file that cannot be read.
  RegistryRanges(const std::vector<RegistryFile>& files, RangeTable& table,
                 const CityListSubjects& city_list, IssueTally& issues, BuildSummary& summary,
                 std::ostream& log);

  // Writes the ranges of each file in turn. Throws ImportError for a file that cannot be
  // read or yields no range (the issues met so far are printed first).
  void WriteEveryFile();

  // Whether a file gave a range of exactly these numbers.
  bool Gives(std::int64_t code, std::int64_t first, std::int64_t last) const;

  // The zones (hundreds of codes) the files refresh: each file's is the one most of its
  // ranges are in.
  const std::set<int>& refreshed_zones() const { return refreshed_zones_; }

  // Every range written, in the order written; they are no longer kept here.
  std::vector<WrittenRange> TakeWritten() { return std::move(written_); }

 private:
  void WriteFile(std::size_t index);
  // False when the range is not written: a repeat of a line, or a row the writer refuses.
  bool Write(const NumberRange& r, std::size_t file_index, const jet::Value& date);
  std::vector<jet::Value> RowOf(const NumberRange& r, const std::string& district,
                                const std::string& region, const jet::Value& date) const;

  const std::vector<RegistryFile>& files_;
  RangeTable& table_;
  const CityListSubjects& city_list_;
  IssueTally& issues_;
  BuildSummary& summary_;
  std::ostream& log_;
  const OperatorSpellings operators_;
  // Each line's words as written, and the line where first met.
  std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::string, std::string,
                      std::string, std::string>,
           std::size_t>
      lines_written_;
  std::unordered_set<std::int64_t> numbers_written_;
  std::vector<WrittenRange> written_;
  std::set<int> refreshed_zones_;
};

}  // namespace refdata
