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

namespace refdata {

struct RegistryFile {
  std::string path;                   // DEF-9xx.csv, ABC-3xx.csv ... (UTF-8)
  std::optional<jet::DateTime> date;  // Table2's Дата of its ranges; null when not given
  bool undated = false;               // no date on purpose: no note that it is missing
};

struct ReferenceSources {
  std::vector<RegistryFile> registry_files;
  std::string city_codes_file;     // empty = none
  std::string country_codes_file;  // empty = none
};

struct BuildSummary {
  std::size_t places = 0;         // rows of Table1
  std::size_t ranges = 0;         // rows of Table2
  std::size_t skipped_lines = 0;  // input lines that gave no row
  std::size_t warnings = 0;
  std::size_t merged_duplicates = 0;  // Table1 rows equal to an earlier one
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

// Writes the database to `out_path` (replaced only when everything succeeded). The lines
// that give no row or a doubtful one are summed up on `log` per file and reason, with the
// first few of each; progress goes there too. Throws jet::Error or ImportError for a file
// that cannot be read or written, and ImportError for a registry file that yields no range.
BuildSummary BuildReferenceDatabase(const ReferenceSources& sources, const std::string& out_path,
                                    const std::string& password, std::ostream& log);

// "YYYY-MM-DD" as a Jet date; nullopt if it is not a valid date from 1900 to 9999.
std::optional<jet::DateTime> ParseIsoDate(const std::string& text);

}  // namespace refdata
