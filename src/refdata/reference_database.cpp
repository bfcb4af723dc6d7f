#include "refdata/reference_database.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <tuple>

#include "core/calendar.h"
#include "jet/writer.h"
#include "refdata/city_list_subjects.h"
#include "refdata/code_lists.h"
#include "refdata/import_error.h"
#include "refdata/issue_tally.h"
#include "refdata/numbering_registry.h"
#include "refdata/operator_spellings.h"
#include "refdata/range_region.h"
#include "refdata/shared_city_names.h"
#include "refdata/text_encoding.h"

namespace refdata {

namespace {

constexpr std::size_t kProgressEvery = 50000;

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())),
                   std::ios::binary);
  if (!in) throw ImportError("cannot open " + path);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw ImportError("cannot read " + path);
  return bytes;
}

// Says how a file was read, and which lines of a mostly UTF-8 file were not UTF-8.
std::string EncodingNote(const std::string& file, const DecodedText& decoded) {
  const std::string bom = decoded.byte_order_mark ? " (with BOM)" : "";
  const std::vector<std::size_t>& cp1251 = decoded.windows1251_lines;
  if (cp1251.empty()) return file + ": read as UTF-8" + bom + "\n";
  if (decoded.non_ascii_utf8_lines == 0) return file + ": read as Windows-1251" + bom + "\n";
  std::string note = file + ": UTF-8" + bom + " with " + std::to_string(cp1251.size()) +
                     (cp1251.size() == 1 ? " line" : " lines") +
                     " in Windows-1251, each read as such: line";
  for (std::size_t i = 0; i < cp1251.size() && i < IssueTally::kExamplesPerReason; ++i) {
    note += (i == 0 ? " " : ", ") + std::to_string(cp1251[i]);
  }
  return note + (cp1251.size() > IssueTally::kExamplesPerReason ? " ...\n" : "\n");
}

// The operators' names of all the files, read before any range is written; a file with a
// later date is newer, and of two with one date the one given later.
OperatorSpellings CountOperatorSpellings(const std::vector<RegistryFile>& files) {
  std::vector<std::size_t> order(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const double da = files[a].date ? files[a].date->days : -1e9;
    const double db = files[b].date ? files[b].date->days : -1e9;
    return da < db;
  });
  OperatorSpellings spellings;
  for (std::size_t newness = 0; newness < order.size(); ++newness) {
    ReadNumberingRegistry(
        ReadWholeFile(files[order[newness]].path),
        [&](const NumberRange& r) { spellings.Count(r, newness + 1); },
        [](const LineIssue&) {});
  }
  return spellings;
}

jet::Value TextOrNull(const std::optional<std::string>& s) {
  if (!s) return jet::Null{};
  return *s;
}

}  // namespace

std::optional<jet::DateTime> ParseIsoDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  const int y = std::stoi(text.substr(0, 4));
  const unsigned m = static_cast<unsigned>(std::stoi(text.substr(5, 2)));
  const unsigned d = static_cast<unsigned>(std::stoi(text.substr(8, 2)));
  if (y < 1900 || m < 1 || m > 12 || d < 1) return std::nullopt;
  static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return std::nullopt;
  return jet::DateTime{static_cast<double>(core::DaysFromCivil(y, m, d) + core::kJetDayOf1970)};
}

std::vector<jet::ColumnDef> CityTableColumns() {
  return {{"Key", jet::ColumnType::kLongInteger, 0, true},
          {"Страна", jet::ColumnType::kText, 100},
          {"Город", jet::ColumnType::kText, 100},
          {"Код_страны", jet::ColumnType::kText, 20},
          {"Код_города", jet::ColumnType::kText, 20}};
}

std::vector<jet::ColumnDef> OperatorTableColumns() {
  return {{"Код1", jet::ColumnType::kLongInteger, 0, true},
          {"Округ", jet::ColumnType::kText, 50},
          {"Оператор", jet::ColumnType::kText, 255},
          {"Регион", jet::ColumnType::kText, 255},
          {"Код", jet::ColumnType::kLongInteger},
          {"Номер1", jet::ColumnType::kLongInteger},
          {"Номер2", jet::ColumnType::kLongInteger},
          {"Дата", jet::ColumnType::kDateTime}};
}

std::vector<jet::IndexDef> OperatorTableIndexes() {
  // Both ends of a range: a number alone is sought through the two together. No index on
  // the names: the full registry's hold characters whose key is not known (so it would not
  // be written there), and where it can be, a prefix whose rows lie all over the table reads
  // them a page each, which under Wine stalls the window far longer than the scan.
  return {{"КодНомер1", {"Код", "Номер1"}}, {"КодНомер2", {"Код", "Номер2"}}};
}

std::vector<jet::ColumnDef> RegistryWordsColumns() {
  return {{"Регион_реестра", jet::ColumnType::kText, 255},
          {"Территория_ГАР", jet::ColumnType::kText, 255},
          {"ИНН", jet::ColumnType::kText, 20},
          {"Оператор_реестра", jet::ColumnType::kText, 255}};
}

BuildSummary BuildReferenceDatabase(const ReferenceSources& sources, const std::string& out_path,
                                    const std::string& password, std::ostream& log) {
  BuildSummary summary;
  IssueTally issues;
  auto note_encoding = [&](const std::string& file) {
    return [&log, &file](const DecodedText& decoded) { log << EncodingNote(file, decoded); };
  };

  jet::WriterOptions options;
  options.password = password;
  jet::DatabaseWriter writer(out_path, options);

  writer.BeginTable("Table1", CityTableColumns());
  std::set<std::tuple<std::string, std::string, std::optional<std::string>,
                      std::optional<std::string>>>
      places;
  CityListSubjects city_list;
  auto add_place = [&](const std::string& file, const PlaceCode& p) {
    std::vector<jet::Value> row = {jet::Null{}, p.country, p.city, TextOrNull(p.country_code),
                                   TextOrNull(p.city_code)};
    auto [at, added] = places.emplace(p.country, p.city, p.country_code, p.city_code);
    if (!added) {
      ++summary.merged_duplicates;
      return;
    }
    try {
      writer.AddRow(row);
      ++summary.places;
    } catch (const jet::Error& e) {
      places.erase(at);
      issues.Add(file, {p.line, true, "the row cannot be written", e.what()});
    }
  };
  using PlaceReader = void (*)(std::string_view, const std::function<void(const PlaceCode&)>&,
                               const std::function<void(const LineIssue&)>&,
                               const std::function<void(const DecodedText&)>&);
  for (const auto& [file, read] : {std::pair<const std::string&, PlaceReader>{
                                       sources.country_codes_file, ReadCountryCodes},
                                   {sources.city_codes_file, ReadCityCodes}}) {
    if (file.empty()) continue;
    std::vector<PlaceCode> list;
    read(
        ReadWholeFile(file), [&](const PlaceCode& p) { list.push_back(p); },
        [&, &file = file](const LineIssue& issue) { issues.Add(file, issue); },
        note_encoding(file));
    for (const PlaceCode& p : list) {
      if (!p.region.empty()) city_list.Add(p.region, p.city, p.city_code.value_or(""));
    }
    if (&file == &sources.city_codes_file) TellSharedCityNamesApart(list);
    for (const PlaceCode& p : list) add_place(file, p);
  }
  places.clear();
  if (summary.merged_duplicates > 0) {
    log << "Table1: " << summary.merged_duplicates
        << " rows repeated an earlier row and were merged into it\n";
  }
  log << "Table1: " << summary.places << " rows\n";

  std::vector<jet::ColumnDef> table2 = OperatorTableColumns();
  for (jet::ColumnDef& c : RegistryWordsColumns()) table2.push_back(std::move(c));
  writer.BeginTable("Table2", table2, OperatorTableIndexes());
  if (std::any_of(sources.registry_files.begin(), sources.registry_files.end(),
                  [](const RegistryFile& f) { return !f.date && !f.undated; })) {
    log << "no --registry-date given: the ranges are stored without a date\n";
  }
  auto text_or_null = [](const std::string& s) {
    return s.empty() ? jet::Value{jet::Null{}} : jet::Value{s};
  };
  const OperatorSpellings operators = CountOperatorSpellings(sources.registry_files);
  for (const RegistryFile& registry : sources.registry_files) {
    const std::string& file = registry.path;
    const jet::Value date = registry.date ? jet::Value{*registry.date} : jet::Value{jet::Null{}};
    std::size_t file_ranges = 0;
    const std::size_t skipped_before = issues.skipped_lines();
    ReadNumberingRegistry(
        ReadWholeFile(file),
        [&](const NumberRange& r) {
          const RangeRegion region = ResolveRangeRegion(r, city_list);
          // A range without an operator or region is stored with nulls there, so no
          // search by operator or region finds it by accident; its district is "" rather
          // than null, as the window's search asks for any district.
          try {
            writer.AddRow({jet::Null{}, region.region.empty() ? jet::Value{jet::Null{}}
                                                              : jet::Value{region.district},
                           text_or_null(operators.NameOf(r)), text_or_null(region.region),
                           std::int64_t{r.code}, std::int64_t{r.first}, std::int64_t{r.last},
                           date, text_or_null(r.region), text_or_null(r.territory),
                           text_or_null(r.inn), text_or_null(r.operator_name)});
          } catch (const jet::Error& e) {
            issues.Add(file, {r.line, true, "the row cannot be written", e.what()});
            return;
          }
          if (!region.known && !region.region.empty()) {
            issues.Add(file, {r.line, false,
                              "the region names no subject known here; district left empty",
                              "\"" + region.region + "\""});
          }
          ++file_ranges;
          if (++summary.ranges % kProgressEvery == 0) {
            log << "Table2: " << summary.ranges << " rows\n" << std::flush;
          }
        },
        [&](const LineIssue& issue) { issues.Add(file, issue); }, note_encoding(file));
    if (file_ranges == 0) {
      issues.Print(log);
      throw ImportError(file + ": no number range read from it (" +
                               std::to_string(issues.skipped_lines() - skipped_before) +
                               " lines skipped); no database written");
    }
  }
  log << "Table2: " << summary.ranges << " rows\n";
  issues.Print(log);
  summary.skipped_lines = issues.skipped_lines();
  summary.warnings = issues.warnings();
  writer.Finish();
  for (const jet::LeftOutIndex& left_out : writer.LeftOutIndexes()) {
    log << left_out.table << ": index \"" << left_out.index << "\" not written: the key of \"" << left_out.value
        << "\" is not known\n";
  }
  return summary;
}

}  // namespace refdata
