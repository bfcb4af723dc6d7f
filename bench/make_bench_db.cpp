// Writes a database with one table of ROWS generated rows, shaped like a numbering-plan
// table, for timing full scans of large tables:
//
//   kaldora_bench_makedb OUT ROWS
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "jet/writer.h"

// Generates the rows of a single table, Ranges, from the row index and hands them one by one to a
// database writer. The table is declared first, then the rows are added, and Finish comes last. A
// wrong argument count returns 2; an exception, including the one for a ROWS that is not a number,
// returns 1.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kaldora_bench_makedb OUT ROWS\n");
    return 2;
  }
  try {
    const long long rows = std::stoll(argv[2]);
    jet::DatabaseWriter writer(argv[1]);
    writer.BeginTable("Ranges", {
                                    {"ID", jet::ColumnType::kLongInteger, 0, true},
                                    {"Code", jet::ColumnType::kInteger},
                                    {"First", jet::ColumnType::kLongInteger},
                                    {"Last", jet::ColumnType::kLongInteger},
                                    {"Operator", jet::ColumnType::kText, 60},
                                    {"Region", jet::ColumnType::kText, 80},
                                    {"Updated", jet::ColumnType::kDateTime},
                                    {"Active", jet::ColumnType::kBoolean},
                                });
    static const char* const kOperators[] = {"ПАО \"Вымпел-Коммуникации\"", "ООО \"Т2 Мобайл\"",
                                             "ПАО \"МегаФон\"", "ПАО \"Мобильные ТелеСистемы\""};
    static const char* const kRegions[] = {"г. Москва и Московская область", "Республика Татарстан",
                                           "Новосибирская обл.", "Приморский край", "Omsk"};
    for (long long i = 0; i < rows; ++i) {
      // Row 12,345 gets the range 2345000 to 2345999 and code 945. Both repeat after 10,000 rows,
      // so row 2,345 has the same pair, and no range goes past 9,999,999.
      const std::int64_t first = (i % 10000) * 1000;
      // The values follow the order of the columns declared above. Dates cycle through 1,000
      // consecutive days, each with a quarter-day fraction, and Active is false in every third
      // row, beginning with row 0.
      writer.AddRow({jet::Null{}, std::int64_t{900 + i % 100}, first, first + 999,
                     std::string(kOperators[i % 4]), std::string(kRegions[i % 5]),
                     jet::DateTime{44000.0 + static_cast<double>(i % 1000) + 0.25}, i % 3 != 0});
    }
    writer.Finish();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kaldora_bench_makedb: %s\n", e.what());
    return 1;
  }
  return 0;
}
