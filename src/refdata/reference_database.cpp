/*
 * Builds the reference database in a fresh file and moves it over the target as the last step that
 * can fail. Data goes in a fixed order: the city table, the ranges of the registry files, then the
 * ranges carried over from an older database for zones the files did not give. One summary and one
 * tally of issues are passed through these steps and printed near the end. The helpers around the
 * build supply the table layouts, the dates and the Russian log lines.
 */
#include "refdata/reference_database.h"

#include <filesystem>
#include <memory>
#include <set>
#include <utility>

#include "core/calendar.h"
#include "jet/errors.h"
#include "jet/writer.h"
#include "refdata/build_files.h"
#include "refdata/city_list_subjects.h"
#include "refdata/city_table.h"
#include "refdata/import_error.h"
#include "refdata/issue_tally.h"
#include "refdata/range_overlaps.h"
#include "refdata/range_table.h"
#include "refdata/registry_ranges.h"
#include "refdata/zone_carry_over.h"

namespace refdata {

namespace {

namespace fs = std::filesystem;

// A file given without a date is dated by the day it was last changed, which the log says.
std::vector<RegistryFile> DatedFiles(std::vector<RegistryFile> files, std::ostream& log) {
  for (RegistryFile& f : files) {
    // A file left undated on purpose is passed over like a dated one; otherwise it would get the
    // day of its last change.
    if (f.date || f.undated) continue;
    f.date = LastChangedDay(f.path);
    log << f.path << ": дата не указана, диапазоны датированы днём изменения файла, "
        << IsoDate(*f.date) << "\n";
  }
  return files;
}

std::unique_ptr<jet::DatabaseWriter> WriterOf(const fs::path& fresh, const std::string& out_path,
                                              const std::string& password) {
  jet::WriterOptions options;
  options.password = password;
  try {
    // The Jet error is turned into an ImportError that names both files and says that no database
    // was written.
    return std::make_unique<jet::DatabaseWriter>(Utf8Of(fresh), options);
  } catch (const jet::Error& e) {
    throw ImportError("не создать файл «" + Utf8Of(fresh) + "» рядом с «" + out_path +
                      "»; база не записана\n" + e.what());
  }
}

// Table2's own columns, the registry's words, then any other column of the database
// carried over from.
std::vector<jet::ColumnDef> Table2Columns(const ZoneCarryOver* carried) {
  std::vector<jet::ColumnDef> columns = OperatorTableColumns();
  for (jet::ColumnDef& c : RegistryWordsColumns()) columns.push_back(std::move(c));
  if (carried != nullptr) {
    // OtherColumns is given the columns gathered so far, so the fixed ones have to be in the list
    // first. It is called once, before the loop starts to append.
    for (jet::ColumnDef& c : carried->OtherColumns(columns)) columns.push_back(std::move(c));
  }
  return columns;
}

// The zone's name in the log: "ABC 3xx", "DEF 9xx".
std::string ZoneName(int hundred) {
  const std::string digits = std::to_string(hundred) + "xx";
  if (hundred == 9) return "DEF " + digits;
  return "ABC " + digits;
}

std::string ZoneList(const std::vector<int>& zones) {
  std::string out;
  // Zones 3 and 9 give "ABC 3xx, DEF 9xx"; an empty list gives "нет", so the log line is not left
  // blank.
  for (int z : zones) out += (out.empty() ? "" : ", ") + ZoneName(z);
  return out.empty() ? "нет" : out;
}

void PrintZones(const BuildSummary& summary, const std::string& carried_from, std::ostream& log) {
  log << "Обновлены из файлов реестра: " << ZoneList(summary.refreshed_zones) << "\n";
  if (!carried_from.empty()) {
    log << "Оставлены из «" << carried_from << "»: " << ZoneList(summary.kept_zones)
        << " (диапазонов: " << summary.carried_ranges << ")\n";
  }
}

}  // namespace

std::optional<jet::DateTime> ParseIsoDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  // Checking the digits first means stoi below cannot throw and takes no sign or space.
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  const int y = std::stoi(text.substr(0, 4));
  const unsigned m = static_cast<unsigned>(std::stoi(text.substr(5, 2)));
  const unsigned d = static_cast<unsigned>(std::stoi(text.substr(8, 2)));
  if (y < 1900 || m < 1 || m > 12 || d < 1) return std::nullopt;
  static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // The month is already known to be 1 to 12, so the index is in range. February gains a day in
  // leap years: 2024-02-29 passes, 2023-02-29 does not, and 1900 has 28 days while 2000 has 29.
  if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return std::nullopt;
  // Days since 1970 are shifted to Jet's count, which starts at 1899-12-30: 1900-01-01 is -25567 +
  // 25569 = 2.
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
  // A row is handed to RangeTable::Add as a plain list of values, so this order is also the order
  // of the values; moving a column means changing the code that fills the rows.
  return {
      {"Код1", jet::ColumnType::kLongInteger, 0, true}, {"Округ", jet::ColumnType::kText, 50},
      {"Оператор", jet::ColumnType::kText, 255},        {"Регион", jet::ColumnType::kText, 255},
      {"Код", jet::ColumnType::kLongInteger},           {"Номер1", jet::ColumnType::kLongInteger},
      {"Номер2", jet::ColumnType::kLongInteger},        {"Дата", jet::ColumnType::kDateTime}};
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
  // Both checks come before the first file is created, so wrong arguments leave nothing behind.
  CheckArguments(sources, out_path);
  if (sources.registry_files.empty() && sources.carry_over_from.empty()) {
    throw ArgumentError(
        "не дано ни файла реестра, ни базы, из которой перенести диапазоны: база без диапазонов "
        "не пишется");
  }
  const std::vector<RegistryFile> files = DatedFiles(sources.registry_files, log);
  BuildSummary summary;
  IssueTally issues;
  std::unique_ptr<ZoneCarryOver> carried;
  if (!sources.carry_over_from.empty()) {
    // Opened before the new file is created, because the columns of Table2 depend on it.
    carried = std::make_unique<ZoneCarryOver>(sources.carry_over_from, password);
  }
  const fs::path out = PathOf(out_path);
  const fs::path fresh = FreshNameBeside(out);
  std::unique_ptr<jet::DatabaseWriter> writer = WriterOf(fresh, out_path, password);

  const CityListSubjects city_list = WriteCityTable(sources, *writer, issues, summary, log);
  RangeTable table2(*writer, Table2Columns(carried.get()), sources.carry_over_from, summary, log);
  RegistryRanges registry(files, table2, city_list, issues, summary, log);
  registry.WriteEveryFile();
  // The zones are known only after every file has been written, and CopyRanges takes the registry
  // to decide what is still to be kept, so the carry-over must follow.
  const std::set<int>& refreshed = registry.refreshed_zones();
  summary.refreshed_zones.assign(refreshed.begin(), refreshed.end());
  if (carried) carried->CopyRanges(table2, registry, summary);
  // Thrown before the move, so a database already at the target stays.
  if (summary.ranges == 0) {
    throw ImportError("в новой базе не было бы ни одного диапазона номеров; база не записана");
  }
  const RangeOverlaps overlaps = FindOverlaps(registry.TakeWritten(), files, issues);
  summary.overlapping_ranges = overlaps.count;

  log << "Table2: строк: " << summary.ranges << "\n";
  // The tally is printed and read after FindOverlaps, which can still add to it.
  issues.Print(log);
  PrintOverlaps(overlaps, log);
  summary.skipped_lines = issues.skipped_lines();
  summary.warnings = issues.warnings();
  try {
    writer->Finish();
  } catch (const jet::Error& e) {
    throw ImportError("новую базу не дописать; база не записана\n" + std::string(e.what()));
  }
  // The writer and the old database are let go before the move, since the old one may be the very
  // file that is replaced.
  writer.reset();
  carried.reset();
  MoveIntoPlace(fresh, out, out_path);
  // Reported after the move, so the log does not speak of refreshed zones when the move has
  // failed.
  PrintZones(summary, sources.carry_over_from, log);
  return summary;
}

}  // namespace refdata
