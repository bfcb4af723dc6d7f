#include "refdata/reference_database.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_set>

#include "core/calendar.h"
#include "core/case_folding.h"
#include "jet/database.h"
#include "jet/writer.h"
#include "refdata/build_files.h"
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

namespace fs = std::filesystem;

constexpr std::size_t kProgressEvery = 50000;

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())),
                   std::ios::binary);
  if (!in) throw ImportError("не открыть файл «" + path + "»");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw ImportError("не прочитать файл «" + path + "»");
  return bytes;
}

// Says how a file was read, and which lines were read in the other encoding.
std::string EncodingNote(const std::string& file, const DecodedText& decoded) {
  return file + ": кодировка " + DescribeEncoding(decoded) +
         (decoded.byte_order_mark ? " (с BOM)" : "") + "\n";
}

// The zone's name in the log: "ABC 3xx", "DEF 9xx".
std::string ZoneName(int hundred) {
  const std::string digits = std::to_string(hundred) + "xx";
  if (hundred == 9) return "DEF " + digits;
  return "ABC " + digits;
}

std::string ZoneList(const std::vector<int>& zones) {
  std::string out;
  for (int z : zones) out += (out.empty() ? "" : ", ") + ZoneName(z);
  return out.empty() ? "нет" : out;
}

constexpr std::size_t kOverlapsShown = 5;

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
    const std::string& file = files[order[newness]].path;
    try {
      ReadNumberingRegistry(
          ReadWholeFile(file), [&](const NumberRange& r) { spellings.Count(r, newness + 1); },
          [](const LineIssue&) {});
    } catch (const ImportError& e) {
      throw ImportError(file + ": " + e.what() + "; база не записана");
    }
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
  CheckArguments(sources, out_path);
  if (sources.registry_files.empty() && sources.carry_over_from.empty()) {
    throw ArgumentError(
        "не дано ни файла реестра, ни базы, из которой перенести диапазоны: база без диапазонов "
        "не пишется");
  }
  // A file given without a date is dated by the day it was last changed.
  std::vector<RegistryFile> files = sources.registry_files;
  for (RegistryFile& f : files) {
    if (f.date || f.undated) continue;
    f.date = LastChangedDay(f.path);
    log << f.path << ": дата не указана, диапазоны датированы днём изменения файла, "
        << IsoDate(*f.date) << "\n";
  }
  BuildSummary summary;
  IssueTally issues;
  auto note_encoding = [&](const std::string& file) {
    return [&log, &file](const DecodedText& decoded) { log << EncodingNote(file, decoded); };
  };

  // The database carried over from is read while the new one is written, and let go before
  // the new one takes its place.
  std::unique_ptr<jet::Database> old_database;
  std::unique_ptr<jet::Table> old_table2;
  if (!sources.carry_over_from.empty()) {
    try {
      old_database = jet::Database::Open(sources.carry_over_from, password);
      old_table2 = old_database->OpenTable("Table2");
    } catch (const jet::Error& e) {
      throw ImportError("не прочитать Table2 базы «" + sources.carry_over_from +
                        "», из которой переносятся зоны; база не записана\n" + e.what());
    }
  }

  const fs::path out = PathOf(out_path);
  const fs::path fresh = FreshNameBeside(out);
  jet::WriterOptions options;
  options.password = password;
  std::unique_ptr<jet::DatabaseWriter> writer;
  try {
    writer = std::make_unique<jet::DatabaseWriter>(Utf8Of(fresh), options);
  } catch (const jet::Error& e) {
    throw ImportError("не создать файл «" + Utf8Of(fresh) + "» рядом с «" + out_path +
                      "»; база не записана\n" + e.what());
  }

  writer->BeginTable("Table1", CityTableColumns());
  std::set<
      std::tuple<std::string, std::string, std::optional<std::string>, std::optional<std::string>>>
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
      writer->AddRow(row);
      ++summary.places;
    } catch (const jet::Error& e) {
      places.erase(at);
      issues.Add(file, {p.line, true, "строку не записать в базу", e.what()});
    }
  };
  using PlaceReader = void (*)(std::string_view, const std::function<void(const PlaceCode&)>&,
                               const std::function<void(const LineIssue&)>&,
                               const std::function<void(const DecodedText&)>&);
  for (const auto& [file, read] :
       {std::pair<const std::string&, PlaceReader>{sources.country_codes_file, ReadCountryCodes},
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
    log << "Table1: строк, повторявших строку выше и объединённых с ней: "
        << summary.merged_duplicates << "\n";
  }
  log << "Table1: строк: " << summary.places << "\n";

  // Table2: its own columns, the registry's words, then any other column of the database
  // carried over from, so that what it holds is kept whatever it is.
  std::vector<jet::ColumnDef> table2 = OperatorTableColumns();
  for (jet::ColumnDef& c : RegistryWordsColumns()) table2.push_back(std::move(c));
  if (old_table2) {
    for (const jet::Column& c : old_table2->columns()) {
      const bool known = std::any_of(table2.begin(), table2.end(), [&](const jet::ColumnDef& d) {
        return core::EqualsIgnoreCase(d.name, c.name);
      });
      if (known) continue;
      const auto length = static_cast<std::uint16_t>(
          c.type == jet::ColumnType::kText ? std::max(1, c.length / 2) : c.length);
      table2.push_back({c.name, c.type, length});
    }
  }
  try {
    writer->BeginTable("Table2", table2, OperatorTableIndexes());
  } catch (const jet::Error& e) {
    throw ImportError("столбцы Table2 базы «" + sources.carry_over_from +
                      "» не записать в новую; база не записана\n" + e.what());
  }
  auto text_or_null = [](const std::string& s) {
    return s.empty() ? jet::Value{jet::Null{}} : jet::Value{s};
  };

  // What a range is checked against: its numbers (a range is never stored twice, and one
  // carried over never beside a new one), the whole line (an exact repeat is stored once),
  // and its operator (ranges over the same numbers of other operators are counted).
  auto range_key = [](std::int64_t code, std::int64_t first, std::int64_t last) {
    return (code * 10000000 + first) * 10000000 + last;
  };
  std::unordered_set<std::int64_t> numbers_written;
  std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::string, std::string,
                      std::string, std::string>,
           std::size_t>
      lines_written;
  struct Written {
    std::int32_t code, first, last;
    std::string operator_name;
    std::size_t file;
    std::size_t line;
  };
  std::vector<Written> written;
  std::set<int> refreshed;
  const OperatorSpellings operators = CountOperatorSpellings(files);

  for (std::size_t file_index = 0; file_index < files.size(); ++file_index) {
    const RegistryFile& registry = files[file_index];
    const std::string& file = registry.path;
    const jet::Value date = registry.date ? jet::Value{*registry.date} : jet::Value{jet::Null{}};
    std::size_t file_ranges = 0;
    std::map<int, std::size_t> zones;
    const std::size_t skipped_before = issues.skipped_lines();
    const std::string bytes = ReadWholeFile(file);
    try {
      ReadNumberingRegistry(
          bytes,
          [&](const NumberRange& r) {
            auto [at, added] =
                lines_written.emplace(std::make_tuple(r.code, r.first, r.last, r.operator_name,
                                                      r.region, r.territory, r.inn),
                                      r.line);
            if (!added) {
              ++summary.repeated_ranges;
              issues.Add(file, {r.line, false, "повторяет строку выше; записан один раз",
                                "как строка " + std::to_string(at->second)});
              return;
            }
            const RangeRegion region = ResolveRangeRegion(r, city_list);
            // A range without an operator or region is stored with nulls there, so no
            // search by operator or region finds it by accident; its district is "" rather
            // than null, as the window's search asks for any district.
            std::vector<jet::Value> row = {
                jet::Null{},
                region.region.empty() ? jet::Value{jet::Null{}} : jet::Value{region.district},
                text_or_null(operators.NameOf(r)),
                text_or_null(region.region),
                std::int64_t{r.code},
                std::int64_t{r.first},
                std::int64_t{r.last},
                date,
                text_or_null(r.region),
                text_or_null(r.territory),
                text_or_null(r.inn),
                text_or_null(r.operator_name)};
            row.resize(table2.size(), jet::Null{});
            try {
              writer->AddRow(row);
            } catch (const jet::Error& e) {
              lines_written.erase(at);
              issues.Add(file, {r.line, true, "строку не записать в базу", e.what()});
              return;
            }
            if (!region.known && !region.region.empty()) {
              issues.Add(file, {r.line, false,
                                "регион не назван субъектом, известным программе; округ "
                                "оставлен пустым",
                                "\"" + region.region + "\""});
            }
            numbers_written.insert(range_key(r.code, r.first, r.last));
            written.push_back({r.code, r.first, r.last, operators.NameOf(r), file_index, r.line});
            ++zones[r.code / 100];
            ++file_ranges;
            if (++summary.ranges % kProgressEvery == 0) {
              log << "Table2: строк: " << summary.ranges << "\n" << std::flush;
            }
          },
          [&](const LineIssue& issue) { issues.Add(file, issue); }, note_encoding(file));
    } catch (const ImportError& e) {
      throw ImportError(file + ": " + e.what() + "; база не записана");
    }
    if (file_ranges == 0) {
      issues.Print(log);
      throw ImportError(file + ": в файле нет ни одного диапазона номеров (строк не прочитано: " +
                        std::to_string(issues.skipped_lines() - skipped_before) +
                        "); база не записана");
    }
    const auto most =
        std::max_element(zones.begin(), zones.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    refreshed.insert(most->first);
  }
  summary.refreshed_zones.assign(refreshed.begin(), refreshed.end());

  if (old_table2) {
    std::vector<int> source_of(table2.size(), -1);     // the old column of each new one
    for (std::size_t i = 1; i < table2.size(); ++i) {  // Код1 is numbered anew
      source_of[i] = old_table2->FindColumn(table2[i].name);
    }
    const int code_column = old_table2->FindColumn("Код");
    const int first_column = old_table2->FindColumn("Номер1");
    const int last_column = old_table2->FindColumn("Номер2");
    if (code_column < 0 || first_column < 0 || last_column < 0) {
      throw ImportError("в Table2 базы «" + sources.carry_over_from +
                        "» нет столбцов Код, Номер1 и Номер2: перенести нечего");
    }
    auto integer = [](const jet::Value& v) -> std::optional<std::int64_t> {
      if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
      return std::nullopt;
    };
    std::set<int> kept;
    std::vector<jet::Value> row(table2.size());
    try {
      for (auto rows = old_table2->Rows(); rows->Next();) {
        const auto code = integer(rows->Get(static_cast<std::size_t>(code_column)));
        const int zone = code ? static_cast<int>(*code / 100) : -1;
        if (code && refreshed.count(zone) != 0) continue;
        const auto first = integer(rows->Get(static_cast<std::size_t>(first_column)));
        const auto last = integer(rows->Get(static_cast<std::size_t>(last_column)));
        const bool registry_numbers = code && first && last && *code >= 0 && *code <= 999 &&
                                      *first >= 0 && *first <= 9999999 && *last >= 0 &&
                                      *last <= 9999999;
        if (registry_numbers && numbers_written.count(range_key(*code, *first, *last)) != 0) {
          continue;  // given anew by a registry file
        }
        for (std::size_t i = 0; i < table2.size(); ++i) {
          if (source_of[i] < 0) {
            row[i] = jet::Null{};
          } else {
            rows->Read(static_cast<std::size_t>(source_of[i]), row[i]);
          }
        }
        writer->AddRow(row);
        if (code) kept.insert(zone);
        ++summary.carried_ranges;
        if (++summary.ranges % kProgressEvery == 0) {
          log << "Table2: строк: " << summary.ranges << "\n" << std::flush;
        }
      }
    } catch (const jet::Error& e) {
      throw ImportError("не перенести диапазоны из «" + sources.carry_over_from +
                        "»; база не записана\n" + e.what());
    }
    summary.kept_zones.assign(kept.begin(), kept.end());
  }
  if (summary.ranges == 0) {
    throw ImportError("в новой базе не было бы ни одного диапазона номеров; база не записана");
  }

  // Ranges over numbers an earlier range of another operator has, and the same numbers
  // given twice with other words.
  std::stable_sort(written.begin(), written.end(), [](const Written& a, const Written& b) {
    return std::tie(a.code, a.first, a.last) < std::tie(b.code, b.first, b.last);
  });
  std::vector<std::string> overlap_examples;
  for (std::size_t i = 0, reach = 0; i < written.size(); ++i) {
    const Written& w = written[i];
    if (i > 0) {
      const Written& p = written[i - 1];
      if (std::tie(p.code, p.first, p.last) == std::tie(w.code, w.first, w.last) &&
          core::EqualsIgnoreCase(w.operator_name, p.operator_name)) {
        issues.Add(files[w.file].path,
                   {w.line, false,
                    "те же номера и оператор, что в другой строке, но другие "
                    "регион или ИНН; записаны обе",
                    "как " + files[p.file].path + ":" + std::to_string(p.line)});
      }
    }
    if (i > 0 && w.code == written[reach].code && w.first <= written[reach].last) {
      if (!core::EqualsIgnoreCase(w.operator_name, written[reach].operator_name)) {
        ++summary.overlapping_ranges;
        if (overlap_examples.size() < kOverlapsShown) {
          const Written& r = written[reach];
          overlap_examples.push_back(files[w.file].path + ":" + std::to_string(w.line) + " (" +
                                     std::to_string(w.code) + " " + std::to_string(w.first) + "-" +
                                     std::to_string(w.last) + ", " + w.operator_name + ") и " +
                                     files[r.file].path + ":" + std::to_string(r.line) + " (" +
                                     std::to_string(r.first) + "-" + std::to_string(r.last) + ", " +
                                     r.operator_name + ")");
        }
      }
      if (w.last > written[reach].last) reach = i;
    } else {
      reach = i;
    }
  }

  log << "Table2: строк: " << summary.ranges << "\n";
  issues.Print(log);
  if (summary.overlapping_ranges > 0) {
    log << "Table2: диапазонов на номерах диапазона другого оператора: "
        << summary.overlapping_ranges << "; записаны все:\n";
    for (const std::string& e : overlap_examples) log << "  " << e << "\n";
    if (summary.overlapping_ranges > overlap_examples.size()) {
      log << "  и ещё " << summary.overlapping_ranges - overlap_examples.size() << "\n";
    }
  }
  summary.skipped_lines = issues.skipped_lines();
  summary.warnings = issues.warnings();
  try {
    writer->Finish();
  } catch (const jet::Error& e) {
    throw ImportError("новую базу не дописать; база не записана\n" + std::string(e.what()));
  }
  writer.reset();
  old_table2.reset();
  old_database.reset();
  std::error_code error;
  fs::rename(fresh, out, error);
  if (error) {
    throw ImportError("новая база записана в «" + Utf8Of(fresh) + "», но не заменила «" + out_path +
                      "»: " + error.message());
  }
  log << "Обновлены из файлов реестра: " << ZoneList(summary.refreshed_zones) << "\n";
  if (!sources.carry_over_from.empty()) {
    log << "Оставлены из «" << sources.carry_over_from << "»: " << ZoneList(summary.kept_zones)
        << " (диапазонов: " << summary.carried_ranges << ")\n";
  }
  return summary;
}

}  // namespace refdata
