#include "refdata/reference_database.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <tuple>

#include "jet/writer.h"
#include "refdata/code_lists.h"
#include "refdata/federal_districts.h"
#include "refdata/numbering_registry.h"
#include "refdata/text_encoding.h"

namespace refdata {

namespace {

constexpr std::size_t kProgressEvery = 50000;

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())),
                   std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + path);
  return bytes;
}

// Read once more for the log, so a file taken as Windows-1251 because of one bad byte
// does not pass unnoticed.
std::string EncodingNote(const std::string& file, std::string_view bytes) {
  if (!IsValidUtf8(bytes)) return file + ": read as Windows-1251 (not valid UTF-8)\n";
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return file + ": read as UTF-8 (with BOM)\n";
  return file + ": read as UTF-8\n";
}

jet::Value TextOrNull(const std::optional<std::string>& s) {
  if (!s) return jet::Null{};
  return *s;
}

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(int y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<std::int64_t>(era) * 146097 + static_cast<std::int64_t>(doe) - 719468;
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
  return jet::DateTime{static_cast<double>(DaysFromCivil(y, m, d) + 25569)};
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

std::vector<jet::IndexDef> OperatorTableIndexes() { return {{"КодНомер1", {"Код", "Номер1"}}}; }

BuildSummary BuildReferenceDatabase(const ReferenceSources& sources, const std::string& out_path,
                                    const std::string& password, std::ostream& log) {
  BuildSummary summary;
  auto report = [&](const std::string& file, const LineIssue& issue) {
    log << file << ":" << issue.line << ": " << (issue.skipped ? "skipped: " : "warning: ")
        << issue.reason << "\n";
    ++(issue.skipped ? summary.skipped_lines : summary.warnings);
  };

  jet::WriterOptions options;
  options.password = password;
  jet::DatabaseWriter writer(out_path, options);

  using jet::ColumnType;
  writer.BeginTable("Table1", CityTableColumns());
  std::set<std::tuple<std::string, std::string, std::optional<std::string>,
                      std::optional<std::string>>>
      places;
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
      report(file, {p.line, true, e.what()});
    }
  };
  if (!sources.country_codes_file.empty()) {
    const std::string& file = sources.country_codes_file;
    const std::string bytes = ReadWholeFile(file);
    log << EncodingNote(file, bytes);
    ReadCountryCodes(
        bytes, [&](const PlaceCode& p) { add_place(file, p); },
        [&](const LineIssue& issue) { report(file, issue); });
  }
  if (!sources.city_codes_file.empty()) {
    const std::string& file = sources.city_codes_file;
    const std::string bytes = ReadWholeFile(file);
    log << EncodingNote(file, bytes);
    ReadCityCodes(
        bytes, [&](const PlaceCode& p) { add_place(file, p); },
        [&](const LineIssue& issue) { report(file, issue); });
  }
  places.clear();
  if (summary.merged_duplicates > 0) {
    log << "Table1: " << summary.merged_duplicates
        << " rows repeated an earlier row and were merged into it\n";
  }
  log << "Table1: " << summary.places << " rows\n";

  writer.BeginTable("Table2", OperatorTableColumns(), OperatorTableIndexes());
  const jet::Value date =
      sources.registry_date ? jet::Value{*sources.registry_date} : jet::Value{jet::Null{}};
  std::vector<std::pair<std::string, bool>> registries;
  for (const auto& f : sources.registry_files) registries.emplace_back(f, false);
  for (const auto& f : sources.undated_registry_files) registries.emplace_back(f, true);
  for (const auto& registry : registries) {
    // Named copies: clang before 16 cannot capture structured bindings in the lambdas below.
    const std::string& file = registry.first;
    const bool undated = registry.second;
    const std::string bytes = ReadWholeFile(file);
    log << EncodingNote(file, bytes);
    ReadNumberingRegistry(
        bytes,
        [&](const NumberRange& r) {
          // A range without an operator or region is stored with nulls there, so no
          // search by operator or region finds it by accident.
          const DistrictMatch district = FederalDistrictOf(r.region);
          auto text_or_null = [](const std::string& s, const std::string& value) {
            return s.empty() ? jet::Value{jet::Null{}} : jet::Value{value};
          };
          try {
            writer.AddRow({jet::Null{}, text_or_null(r.region, district.district),
                           text_or_null(r.operator_name, r.operator_name),
                           text_or_null(r.region, r.region), std::int64_t{r.code},
                           std::int64_t{r.first}, std::int64_t{r.last},
                           undated ? jet::Value{jet::Null{}} : date});
          } catch (const jet::Error& e) {
            report(file, {r.line, true, e.what()});
            return;
          }
          if (!district.known && !r.region.empty()) {
            report(file, {r.line, false,
                          "region \"" + r.region +
                              "\" is no subject known here; district left empty"});
          }
          if (++summary.ranges % kProgressEvery == 0) {
            log << "Table2: " << summary.ranges << " rows\n" << std::flush;
          }
        },
        [&](const LineIssue& issue) { report(file, issue); });
  }
  log << "Table2: " << summary.ranges << " rows\n";
  writer.Finish();
  return summary;
}

}  // namespace refdata
