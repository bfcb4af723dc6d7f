/*
 * Turns registry files into table rows in two passes. The constructor reads all files to count
 * operator spellings, so that the first row written can already carry the name chosen across them.
 * WriteEveryFile then reads each file again, and Write drops repeats, resolves the region, adds
 * the row and records its numbers. Gives, refreshed_zones and TakeWritten report on that second
 * pass, so they are of use only after it.
 */
#include "refdata/registry_ranges.h"

#include <algorithm>

#include "jet/errors.h"
#include "refdata/import_error.h"
#include "refdata/range_region.h"
#include "refdata/source_files.h"

namespace refdata {

namespace {

// Packs the three numbers into one integer, seven decimal digits each for first and last: 916, 0
// and 499999 give 91600000000499999. Keys are distinct while both ends are below 10000000, and a
// three-digit code stays well within 64 bits.
std::int64_t NumbersKey(std::int64_t code, std::int64_t first, std::int64_t last) {
  return (code * 10000000 + first) * 10000000 + last;
}

jet::Value TextOrNull(const std::string& s) {
  return s.empty() ? jet::Value{jet::Null{}} : jet::Value{s};
}

// A file with a later date is newer, and of two with one date the one given later.
OperatorSpellings CountOperatorSpellings(const std::vector<RegistryFile>& files) {
  std::vector<std::size_t> order(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // An undated file counts as older than any dated one. The stable sort keeps files of equal
    // date in the order given, so the later one ranks as newer.
    const double da = files[a].date ? files[a].date->days : -1e9;
    const double db = files[b].date ? files[b].date->days : -1e9;
    return da < db;
  });
  OperatorSpellings spellings;
  for (std::size_t newness = 0; newness < order.size(); ++newness) {
    const std::string& file = files[order[newness]].path;
    try {
      // Line issues are dropped in this pass, because WriteFile reads the same lines again and
      // reports them then.
      ReadNumberingRegistry(
          ReadWholeFile(file), [&](const NumberRange& r) { spellings.Count(r, newness + 1); },
          [](const LineIssue&) {});
    } catch (const ImportError& e) {
      throw ImportError(file + ": " + e.what() + "; база не записана");
    }
  }
  return spellings;
}

}  // namespace

// The arguments are kept as references, so they must outlive this object.
RegistryRanges::RegistryRanges(const std::vector<RegistryFile>& files, RangeTable& table,
                               const CityListSubjects& city_list, IssueTally& issues,
                               BuildSummary& summary, std::ostream& log)
    : files_(files),
      table_(table),
      city_list_(city_list),
      issues_(issues),
      summary_(summary),
      log_(log),
      operators_(CountOperatorSpellings(files)) {}

void RegistryRanges::WriteEveryFile() {
  for (std::size_t index = 0; index < files_.size(); ++index) WriteFile(index);
}

// Only an exact match counts: a written 401 0-9 does not make this true for 401 0-4.
bool RegistryRanges::Gives(std::int64_t code, std::int64_t first, std::int64_t last) const {
  return numbers_written_.count(NumbersKey(code, first, last)) != 0;
}

void RegistryRanges::WriteFile(std::size_t index) {
  const RegistryFile& registry = files_[index];
  const std::string& file = registry.path;
  const jet::Value date = registry.date ? jet::Value{*registry.date} : jet::Value{jet::Null{}};
  std::size_t file_ranges = 0;
  std::map<int, std::size_t> zones;
  // The tally is shared by all files, so this file's skipped lines are the difference from this
  // count.
  const std::size_t skipped_before = issues_.skipped_lines();
  const std::string bytes = ReadWholeFile(file);
  try {
    ReadNumberingRegistry(
        bytes,
        [&](const NumberRange& r) {
          if (!Write(r, index, date)) return;
          // Whole division gives the zone: 916 / 100 is 9.
          ++zones[r.code / 100];
          ++file_ranges;
        },
        [&](const LineIssue& issue) { issues_.Add(file, issue); }, EncodingNoteOn(log_, file));
  } catch (const ImportError& e) {
    throw ImportError(file + ": " + e.what() + "; база не записана");
  }
  if (file_ranges == 0) {
    issues_.Print(log_);
    throw ImportError(file + ": в файле нет ни одного диапазона номеров (строк не прочитано: " +
                      std::to_string(issues_.skipped_lines() - skipped_before) +
                      "); база не записана");
  }
  // The map is in zone order and max_element returns the first of equals, so a tie goes to the
  // lower zone.
  const auto most = std::max_element(
      zones.begin(), zones.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  refreshed_zones_.insert(most->first);
}

bool RegistryRanges::Write(const NumberRange& r, std::size_t file_index, const jet::Value& date) {
  const std::string& file = files_[file_index].path;
  // The key holds every field of the line, so a line that differs only in region or ИНН is no
  // repeat. The map lives across files.
  auto [at, added] = lines_written_.emplace(
      std::make_tuple(r.code, r.first, r.last, r.operator_name, r.region, r.territory, r.inn),
      r.line);
  if (!added) {
    ++summary_.repeated_ranges;
    issues_.Add(file, {r.line, false, "повторяет строку выше; записан один раз",
                       "как строка " + std::to_string(at->second)});
    return false;
  }
  const RangeRegion region = ResolveRangeRegion(r, city_list_);
  try {
    table_.Add(RowOf(r, region.district, region.region, date));
  } catch (const jet::Error& e) {
    // The line is forgotten, so that an identical one later is tried afresh and not counted as a
    // repeat of a row that was never stored.
    lines_written_.erase(at);
    issues_.Add(file, {r.line, true, "строку не записать в базу", e.what()});
    return false;
  }
  if (!region.known && !region.region.empty()) {
    issues_.Add(file, {r.line, false,
                       "регион не назван субъектом, известным программе; округ "
                       "оставлен пустым",
                       "\"" + region.region + "\""});
  }
  // Reached only once the table has taken the row, so Gives and TakeWritten never speak of a
  // refused range.
  numbers_written_.insert(NumbersKey(r.code, r.first, r.last));
  written_.push_back({r.code, r.first, r.last, operators_.NameOf(r), file_index, r.line});
  return true;
}

std::vector<jet::Value> RegistryRanges::RowOf(const NumberRange& r, const std::string& district,
                                              const std::string& region,
                                              const jet::Value& date) const {
  // A range without an operator or region is stored with nulls there, so no search by
  // operator or region finds it by accident; its district is "" rather than null, as the
  // window's search asks for any district.
  std::vector<jet::Value> row = {jet::Null{},
                                 region.empty() ? jet::Value{jet::Null{}} : jet::Value{district},
                                 TextOrNull(operators_.NameOf(r)),
                                 TextOrNull(region),
                                 std::int64_t{r.code},
                                 std::int64_t{r.first},
                                 std::int64_t{r.last},
                                 date,
                                 TextOrNull(r.region),
                                 TextOrNull(r.territory),
                                 TextOrNull(r.inn),
                                 TextOrNull(r.operator_name)};
  // The table may have further columns, such as those of a carried-over database. Nulls fill them,
  // so the row is as wide as the table.
  row.resize(table_.columns().size(), jet::Null{});
  return row;
}

}  // namespace refdata
