// Builds the reference database: Table1 (codes of countries and cities) from the city and
// country code lists, Table2 (number ranges of operators) from registry files.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "jet/value.h"
#include "jet/writer.h"
#include "refdata/import_error.h"

namespace refdata {

struct RegistryFile {
  std::string path;  // DEF-9xx.csv, ABC-3xx.csv ... (UTF-8)
  // Table2's Дата of its ranges; when not given, the day (local time) the file was last
  // changed, which the log says.
  std::optional<jet::DateTime> date;
  bool undated = false;  // no date on purpose: Дата is null
};

struct ReferenceSources {
  std::vector<RegistryFile> registry_files;
  std::string city_codes_file;     // empty = none
  std::string country_codes_file;  // empty = none
  // A database (usually the one the build replaces) whose Table2 ranges of every zone (ABC
  // 3xx, 4xx, 8xx; DEF 9xx; a zone being the codes of one hundred) that no registry file
  // gives are kept, with all their columns; empty = none. A registry file's zone is the one
  // most of its ranges are in.
  std::string carry_over_from;
};

// Arguments that would have the build destroy or misread a file: the output naming an input
// or a directory, an input that is not a regular file, nothing to build Table2 from. Thrown
// before anything is written.
class ArgumentError : public ImportError {
 public:
  using ImportError::ImportError;
};

struct BuildSummary {
  std::size_t places = 0;         // rows of Table1
  std::size_t ranges = 0;         // rows of Table2
  std::size_t skipped_lines = 0;  // input lines that gave no row
  std::size_t warnings = 0;
  std::size_t merged_duplicates = 0;   // Table1 rows equal to an earlier one
  std::size_t repeated_ranges = 0;     // registry lines equal to an earlier one, stored once
  std::size_t overlapping_ranges = 0;  // ranges over numbers of an earlier one of another operator
  std::size_t carried_ranges = 0;      // Table2 rows kept from `carry_over_from`
  std::vector<int> refreshed_zones;    // hundreds (3, 4, 8, 9) given by registry files
  std::vector<int> kept_zones;         // hundreds carried over
};

// The columns of Table1 (Key, Страна, Город, Код_страны, Код_города) and of Table2 (Код1,
// Округ, Оператор, Регион, Код, Номер1, Номер2, Дата), in this order, as they are written.
std::vector<jet::ColumnDef> CityTableColumns();
std::vector<jet::ColumnDef> OperatorTableColumns();
// Table2's indexes: a number's operator is found by DEF code and the range's first number;
// the operator window's search by the start of an operator's or a region's name.
std::vector<jet::IndexDef> OperatorTableIndexes();
// The registry's own words, which the builder writes after Table2's columns and the program
// does not read: Регион_реестра, Территория_ГАР, ИНН, Оператор_реестра (its spelling of the
// operator, where Оператор holds the one name of the operator across the files).
std::vector<jet::ColumnDef> RegistryWordsColumns();

// Writes the database to `out_path`: under a fresh name of its own beside it (never one that
// exists), moved into place only when complete, so that a failed build leaves every file as
// it was. The lines that give no row or a doubtful one are summed up on `log` (in Russian)
// per file and reason, with the first few of each; progress, the zones refreshed and kept,
// and the ranges that overlap go there too. Throws ArgumentError before writing anything for
// arguments that would destroy a file; jet::Error or ImportError for a file that cannot be
// read or written, and ImportError for a registry file that yields no range or a build
// with no range at all.
BuildSummary BuildReferenceDatabase(const ReferenceSources& sources, const std::string& out_path,
                                    const std::string& password, std::ostream& log);

// "YYYY-MM-DD" as a Jet date; nullopt if it is not a valid date from 1900 to 9999.
std::optional<jet::DateTime> ParseIsoDate(const std::string& text);

}  // namespace refdata
