/*
 * Fills Table1 from the country list and then the city list. Each list is read whole into memory,
 * feeds the subject index that is returned, and only then goes row by row through PlaceRows, which
 * drops repeats and counts what was written. Lines that give no row, or a doubtful one, end up in
 * the shared IssueTally.
 */
#include "refdata/city_table.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "jet/errors.h"
#include "refdata/code_lists.h"
#include "refdata/shared_city_names.h"
#include "refdata/source_files.h"

namespace refdata {

namespace {

using PlaceReader = void (*)(std::string_view, const std::function<void(const PlaceCode&)>&,
                             const std::function<void(const LineIssue&)>&,
                             const std::function<void(const DecodedText&)>&);

jet::Value TextOrNull(const std::optional<std::string>& s) {
  if (!s) return jet::Null{};
  return *s;
}

// Table1's rows as they are written: one for each distinct place.
class PlaceRows {
 public:
  PlaceRows(jet::DatabaseWriter& writer, IssueTally& issues, BuildSummary& summary)
      : writer_(writer), issues_(issues), summary_(summary) {}

  void Add(const std::string& file, const PlaceCode& p) {
    std::vector<jet::Value> row = {jet::Null{}, p.country, p.city, TextOrNull(p.country_code),
                                   TextOrNull(p.city_code)};
    // The key leaves out the line number and the region, so places differing only in those merge.
    // A null code and an empty one stay distinct.
    auto [at, added] = written_.emplace(p.country, p.city, p.country_code, p.city_code);
    if (!added) {
      ++summary_.merged_duplicates;
      return;
    }
    try {
      writer_.AddRow(row);
      ++summary_.places;
    } catch (const jet::Error& e) {
      // The key went in before the write, so a refused row has to take it out again; otherwise a
      // later equal place would count as a duplicate of a row that is not in the table.
      written_.erase(at);
      issues_.Add(file, {p.line, true, "строку не записать в базу", e.what()});
    }
  }

 private:
  jet::DatabaseWriter& writer_;
  IssueTally& issues_;
  BuildSummary& summary_;
  std::set<
      std::tuple<std::string, std::string, std::optional<std::string>, std::optional<std::string>>>
      written_;
};

// Collects the whole list first because telling namesakes apart needs all its places at once.
// PlaceCode owns its strings, so the result outlives the file's bytes.
std::vector<PlaceCode> ReadPlaces(const std::string& file, PlaceReader read, IssueTally& issues,
                                  std::ostream& log) {
  std::vector<PlaceCode> places;
  read(
      ReadWholeFile(file), [&](const PlaceCode& p) { places.push_back(p); },
      [&](const LineIssue& issue) { issues.Add(file, issue); }, EncodingNoteOn(log, file));
  return places;
}

}  // namespace

CityListSubjects WriteCityTable(const ReferenceSources& sources, jet::DatabaseWriter& writer,
                                IssueTally& issues, BuildSummary& summary, std::ostream& log) {
  writer.BeginTable("Table1", CityTableColumns());
  CityListSubjects city_list;
  {
    PlaceRows rows(writer, issues, summary);
    // The pairs hold references, not copies: the test on &file below recognises the city list by
    // address.
    for (const auto& [file, read] :
         {std::pair<const std::string&, PlaceReader>{sources.country_codes_file, ReadCountryCodes},
          {sources.city_codes_file, ReadCityCodes}}) {
      if (file.empty()) continue;
      std::vector<PlaceCode> places = ReadPlaces(file, read, issues, log);
      // This runs before the names are told apart, so OfTown is keyed by the names as the list
      // gives them. A place without a code still registers its town.
      for (const PlaceCode& p : places) {
        if (!p.region.empty()) city_list.Add(p.region, p.city, p.city_code.value_or(""));
      }
      if (&file == &sources.city_codes_file) TellSharedCityNamesApart(places);
      for (const PlaceCode& p : places) rows.Add(file, p);
    }
  }
  if (summary.merged_duplicates > 0) {
    log << "Table1: строк, повторявших строку выше и объединённых с ней: "
        << summary.merged_duplicates << "\n";
  }
  log << "Table1: строк: " << summary.places << "\n";
  return city_list;
}

}  // namespace refdata
