// Lookup benchmark. Builds the large benchmark database and times the two lookups
// in-process; scripts/bench-lookups runs it beside mdb-sql and kaldora-query and prints the
// ratios (the reference database comes from kaldora-mkdb).
//
//   kaldora_bench_lookups build-large OUT.mdb [ROWS]         a generated Table2 (default 1,000,000
//   rows) kaldora_bench_lookups reads FILE CASE LIMIT...             for each page cache limit
//   (bytes): how
//                                                            much of the file the case reads, run
//                                                            once and then again, the database kept
//                                                            open
//   kaldora_bench_lookups run FILE [--min-seconds S] [--case NAME]
//                                                            one line per lookup case (or the one
//                                                            named): name rows median_ms first_ms
//                                                            second_ms
// first_ms and second_ms are the case run twice over the file just opened (what a database
// reads or gathers once is in them); median_ms is over a database kept open, as the program
// keeps it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "db/query.h"
#include "jet/database.h"
#include "jet/writer.h"
#include "lookup/city_search.h"
#include "lookup/operator_columns.h"
#include "lookup/operator_search.h"
#include "refdata/reference_database.h"

namespace {

// The lookup modes share one path: a Case is a name plus a function that composes its search,
// SetUp prepares a query for the case's kind of lookup, and TimeOnce composes, opens and renders
// it under the clock. Run repeats that path to get a median, while Reads does it twice over a
// byte-counting file source for each cache limit. SetUp comes once per query and before its first
// TimeOnce, which then reuses that query. BuildLarge stands apart and only writes a database.
constexpr double kFebruary2023 = 44958;  // 2023-02-01

// Fills Table2 from the row index alone, with no randomness, so the same row count gives the same
// values on each run.
void BuildLarge(const std::string& out, long rows) {
  static const char* kOperators[] = {
      "ПАО \"МТС\"",       "ПАО \"МегаФон\"",       "ПАО \"Вымпел-Коммуникации\"",
      "ООО \"Т2 Мобайл\"", "ПАО \"Ростелеком\"",    "ООО \"Скартел\"",
      "АО \"Квантек\"",    "ООО \"Глобал Телеком\""};
  static const char* kRegions[] = {"г. Москва * Московская область",
                                   "г. Санкт-Петербург * Ленинградская область",
                                   "Краснодарский край",
                                   "Ростовская обл.",
                                   "Республика Татарстан",
                                   "Свердловская обл.",
                                   "Новосибирская обл.",
                                   "Приморский край",
                                   "Камчатский край",
                                   "Тверская обл.",
                                   "Тульская обл.",
                                   "Воронежская обл."};
  static const char* kDistricts[] = {"Центральный",    "Северо-Западный", "Южный",
                                     "Приволжский",    "Уральский",       "Сибирский",
                                     "Дальневосточный"};
  jet::DatabaseWriter writer(out);
  writer.BeginTable("Table2", refdata::OperatorTableColumns(), refdata::OperatorTableIndexes());
  // The rows are split over 100 codes, and each code's rows divide 10,000,000 numbers evenly. For
  // 1,000,000 rows, per_code is 10,000 and width is 1,000. Both are held at 1 or more because they
  // serve as divisors or range lengths: 50 rows would otherwise give a per_code of 0.
  const long per_code = std::max(1L, rows / 100);
  const long width = std::max(1L, 10000000 / per_code);
  for (long i = 0; i < rows; ++i) {
    // With 1,000,000 rows, row 161,234 gets code 900 + 16 = 916 and the range 1234000 to 1234999.
    // The last % 100 keeps codes within 900 to 999 when rows is not a multiple of 100: for 1,050
    // rows, row 1,000 starts again at code 900.
    const long code = 900 + (i / per_code) % 100;
    const long from = (i % per_code) * width;
    // The differing divisors make the columns change at different rates: the district with each
    // row, the operator every 3 rows, the region every 7. Every 97th row, beginning with row 0,
    // has no date.
    writer.AddRow({jet::Null{}, std::string(kDistricts[i % 7]),
                   std::string(kOperators[(i / 3) % 8]), std::string(kRegions[(i / 7) % 12]),
                   std::int64_t{code}, std::int64_t{from}, std::int64_t{from + width - 1},
                   i % 97 == 0 ? jet::Value(jet::Null{}) : jet::DateTime{kFebruary2023}});
  }
  writer.Finish();
}

// One named search; the name also decides, through its beginning, how SetUp prepares the query.
struct Case {
  std::string name;
  std::function<void(db::Query&)> compose;
};

// Lists the cases in the order Run prints them. The city cases are added only on request, since a
// database such as the one BuildLarge writes has no table but Table2.
std::vector<Case> Cases(bool cities) {
  std::vector<Case> cases;
  if (cities) {
    const auto city = [](lookup::CityCriteria c) {
      // The criteria are captured by value because the returned function outlives the parameter c.
      return [c](db::Query& q) { lookup::ComposeCitySearch(q, c); };
    };
    cases.push_back({"city-all", city({})});
    cases.push_back({"city-prefix-Мос", city({.city = "Мос"})});
    cases.push_back({"city-country-code-7", city({.country_code = "7"})});
    cases.push_back({"city-code-495", city({.city_code = "495"})});
    cases.push_back(
        {"city-four-fields",
         city({.country = "Рос", .country_code = "7", .city = "Мур", .city_code = "81"})});
  }
  const auto op = [](lookup::OperatorCriteria c) {
    return [c](db::Query& q) {
      // A true result from the composer means that the criteria were refused. Throwing ends the
      // whole run through main's handler, so no time is printed for a search that was not made.
      if (lookup::ComposeOperatorSearch(q, c)) throw std::runtime_error("bad benchmark input");
    };
  };
  cases.push_back({"operator-A-prefix", op({.operator_name = "ПАО \"М"})});
  cases.push_back({"operator-A-МТС", op({.operator_name = "ПАО \"МТС"})});
  cases.push_back(
      {"operator-A-operator-region", op({.operator_name = "ООО \"Т2", .region = "Камч"})});
  // In the generated table of default size this number lies in one range of code 916, and in one
  // range of each of the 100 codes when the DEF code is left out, as in operator-D-number.
  cases.push_back({"operator-B-def-number", op({.def = "916", .number = "1234567"})});
  cases.push_back({"operator-C-def", op({.def = "916"})});
  cases.push_back({"operator-D-number", op({.number = "1234567"})});
  // Ranges begin below a middle number in about half the rows, below a high one in most.
  cases.push_back({"operator-D-number-5000000", op({.number = "5000000"})});
  cases.push_back({"operator-D-number-9000000", op({.number = "9000000"})});
  return cases;
}

// Compose, open, and render what the grid would show first: the fields of the visible rows.
double TimeOnce(const Case& c, db::Query& query, const jet::Database& database, std::size_t& rows) {
  const auto t0 = std::chrono::steady_clock::now();
  c.compose(query);
  // Opening, counting and rendering all fall inside the measured time, while SetUp and opening the
  // database do not. The row count is handed back through rows.
  query.Open(database);
  rows = query.record_count();
  // At most 30 rows are rendered, and fewer when the result is shorter, so an empty result renders
  // nothing.
  for (std::size_t r = 0; r < std::min<std::size_t>(rows, 30); ++r) {
    for (std::size_t f = 0; f < query.fields().size(); ++f) query.DisplayText(r, f);
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void SetUp(const Case& c, db::Query& query) {
  // rfind with position 0 can match only at the start, so this tests for a prefix. A new city case
  // must have a name beginning with "city", or it gets the operator setup.
  if (c.name.rfind("city", 0) == 0) {
    lookup::SetUpCityQuery(query);
  } else {
    lookup::SetUpOperatorQuery(query, lookup::IsoDate);
  }
}

int Run(const std::string& file, double min_seconds, const std::string& only) {
  const auto database = jet::Database::Open(file);
  bool cities = false;
  // The flag is or-ed with its old value so that a table listed after Table1 does not clear it.
  for (const auto& name : database->TableNames()) cities = cities || name == "Table1";
  for (const Case& c : Cases(cities)) {
    if (!only.empty() && c.name != only) continue;
    std::size_t rows = 0;
    // The first two queries over a database just opened: what it reads or gathers once is in them.
    double first = 0;
    double second = 0;
    {
      // Each case gets its own newly opened database, so earlier cases have not warmed it. The
      // same query then runs twice, which lets the two times show what the first run left behind.
      const auto fresh = jet::Database::Open(file);
      db::Query query;
      SetUp(c, query);
      first = TimeOnce(c, query, *fresh, rows);
      second = TimeOnce(c, query, *fresh, rows);
    }
    db::Query query;
    SetUp(c, query);
    std::vector<double> times;
    const auto start = std::chrono::steady_clock::now();
    // Goes on until both conditions are met: min_seconds have passed and there are at least 5
    // times. With min_seconds at 0 it makes exactly 5 passes.
    do {
      times.push_back(TimeOnce(c, query, *database, rows));
    } while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
                 min_seconds ||
             times.size() < 5);
    // Only the middle element has to be in its sorted place. With 5 times that is index 2; with an
    // even count, such as 6, it is index 3, the upper of the two middle ones.
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    std::printf("%s %zu %.4f %.4f %.4f\n", c.name.c_str(), rows, times[times.size() / 2], first,
                second);
  }
  return 0;
}

// The file read through OpenFileSource, counting the bytes read.
class CountingSource final : public jet::FileSource {
 public:
  explicit CountingSource(const std::string& path) : file_(jet::OpenFileSource(path)) {}
  std::size_t size() const override { return file_->size(); }
  bool Changed() const override { return file_->Changed(); }
  void ReadAt(std::size_t offset, std::uint8_t* into, std::size_t length) const override {
    // Counts the requested length before forwarding the call. The counters are mutable because
    // ReadAt is const in the interface.
    bytes_read += length;
    ++reads;
    file_->ReadAt(offset, into, length);
  }
  mutable std::size_t bytes_read = 0;
  mutable std::size_t reads = 0;

 private:
  std::unique_ptr<jet::FileSource> file_;
};

// Opens the file anew for each limit, so the counts for one limit owe nothing to the database
// opened for another. An unknown case name is reported with status 2.
int Reads(const std::string& file, const std::string& name,
          const std::vector<std::string>& limits) {
  for (const Case& c : Cases(true)) {
    if (c.name != name) continue;
    for (const std::string& limit : limits) {
      auto source = std::make_unique<CountingSource>(file);
      // Taken before the move, after which source is null. The counters are read through this
      // reference, so the database must keep the source alive until the line is printed.
      const CountingSource& counted = *source;
      const auto database = jet::Database::Open(std::move(source), "", std::stoull(limit));
      db::Query query;
      SetUp(c, query);
      std::size_t rows = 0;
      // The counters run on from the opening, so its share is noted here and subtracted. If
      // opening reads 1 MiB and the totals after the two runs are 5 and 5.5 MiB, the runs are
      // reported as 4 and 0.5 MiB.
      const std::size_t opened = counted.bytes_read;
      const std::size_t opened_reads = counted.reads;
      TimeOnce(c, query, *database, rows);
      const std::size_t first = counted.bytes_read - opened;
      const std::size_t first_reads = counted.reads - opened_reads;
      const double ms = TimeOnce(c, query, *database, rows);
      std::printf(
          "%s limit %.1f MiB: %zu rows; first run read %.2f MiB in %zu reads, second %.2f MiB in "
          "%zu (%.2f ms)\n",
          name.c_str(), std::stod(limit) / 1048576, rows, first / 1048576.0, first_reads,
          (counted.bytes_read - opened - first) / 1048576.0,
          counted.reads - opened_reads - first_reads, ms);
    }
    return 0;
  }
  std::cerr << "kaldora_bench_lookups: no case " << name << '\n';
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if ((args.size() == 2 || args.size() == 3) && args[0] == "build-large") {
      BuildLarge(args[1], args.size() == 3 ? std::atol(args[2].c_str()) : 1000000);
      return 0;
    }
    if (args.size() >= 4 && args[0] == "reads") {
      return Reads(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
    }
    if (args.size() >= 2 && args[0] == "run") {
      double min_seconds = 0.5;
      std::string only;
      bool ok = true;
      // Options come in pairs of name and value. A name without a value, as in "run FILE --case",
      // or an unknown name clears ok, and control falls through to the usage text and status 2.
      for (std::size_t i = 2; ok && i < args.size(); i += 2) {
        ok = i + 1 < args.size();
        if (ok && args[i] == "--min-seconds")
          min_seconds = std::atof(args[i + 1].c_str());
        else if (ok && args[i] == "--case")
          only = args[i + 1];
        else
          ok = false;
      }
      if (ok) return Run(args[1], min_seconds, only);
    }
    std::cerr << "usage: kaldora_bench_lookups build-large OUT.mdb [ROWS] | "
                 "reads FILE CASE LIMIT... | run FILE [--min-seconds S] [--case NAME]\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "kaldora_bench_lookups: " << e.what() << '\n';
    return 1;
  }
}
