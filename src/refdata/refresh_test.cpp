// A build that refreshes a database: what it keeps, what it refuses, what it reports.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "jet/database.h"
#include "jet/writer.h"
#include "refdata/reference_database.h"
#include "testing/mdbtools.h"

namespace refdata {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, closed at the end of its statement, so the bytes are written out
// before a caller passes the path to a build. A file already there is truncated and replaced,
// which lets a test change a source between two builds.
fs::path Write(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

// Binary mode keeps line ends untouched, so comparing two results compares the files byte for
// byte. A file that cannot be opened reads as an empty string.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// u8string() gives UTF-8 on every platform, while string() on Windows would use the narrow code
// page. The copy is needed because a u8string does not convert to std::string.
std::string Utf8(const fs::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

// Table2 as "Код Номер1-Номер2 Оператор Дата EXTRA" lines, in file order.
std::vector<std::string> Table2Lines(const fs::path& file, const std::string& extra = "") {
  const auto db = jet::Database::Open(Utf8(file));
  const auto table = db->OpenTable("Table2");
  // A date becomes its whole number of days, so the fraction that holds a time of day is dropped.
  // Whatever is not a string, integer or date shows as "null", not only a real null.
  auto text = [](const jet::Value& v) -> std::string {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (const auto* d = std::get_if<jet::DateTime>(&v))
      return std::to_string(static_cast<long>(d->days));
    return "null";
  };
  std::vector<std::string> lines;
  for (auto rows = table->Rows(); rows->Next();) {
    // Columns are found by name, so the order they have in the file does not matter here. A column
    // the table lacks shows as "-", which keeps it apart from one that holds a null.
    auto get = [&](const char* name) {
      const int at = table->FindColumn(name);
      return at < 0 ? std::string("-") : text(rows->Get(static_cast<std::size_t>(at)));
    };
    // OldDatabase's first row comes out as "495 1000000-1999999 ПАО "МГТС" 40000", with the extra
    // column, if asked for, after one more space.
    std::string line = get("Код") + " " + get("Номер1") + "-" + get("Номер2") + " " +
                       get("Оператор") + " " + get("Дата");
    if (!extra.empty()) line += " " + get(extra.c_str());
    lines.push_back(line);
  }
  return lines;
}

const std::string kHeader = "АВС/ DEF;От;До;Емкость;Оператор;Регион;Территория ГАР;ИНН\n";
const double kAugust2026 = ParseIsoDate("2026-08-01")->days;

// The database a user has: DEF and ABC ranges, dated, with a column a later build added.
fs::path OldDatabase(const fs::path& where) {
  // The column order is fixed: the table's own, the registry's words, then the added one. AddRow
  // takes its values by position, so the list in `row` below must follow the same order.
  std::vector<jet::ColumnDef> columns = OperatorTableColumns();
  for (jet::ColumnDef& c : RegistryWordsColumns()) columns.push_back(c);
  columns.push_back({"Примечание", jet::ColumnType::kText, 100});
  jet::DatabaseWriter writer(Utf8(where));
  writer.BeginTable("Table1", CityTableColumns());
  writer.BeginTable("Table2", columns, OperatorTableIndexes());
  const jet::DateTime old_day{40000};
  // The added column gets the operator's name with a suffix, so a value carried over into the
  // wrong row would show.
  auto row = [&](std::int64_t code, std::int64_t first, std::int64_t last, const char* op) {
    writer.AddRow({jet::Null{}, "Центральный", op, "г. Москва", code, first, last, old_day,
                   "г. Москва", jet::Null{}, jet::Null{}, op, std::string(op) + ": примечание"});
  };
  // Each row meets a different rule: 495 is in a zone the new file does not refresh, 916 is in one
  // it does, and 401 is in a kept zone but has exactly the numbers the file gives again.
  row(495, 1000000, 1999999, "ПАО \"МГТС\"");
  row(916, 0, 999999, "ПАО \"МТС\"");
  row(401, 0, 9, "ПАО \"Ростелеком\"");
  writer.Finish();
  return where;
}

// From the DEF file alone, the ABC ranges are carried over with their dates and every column,
// the old DEF ranges are not; a range the file also gives is never kept twice.
TEST(Refresh, KeepsTheZonesItWasNotGiven) {
  const fs::path dir = testing_support::TempTestPath("carry");
  fs::create_directories(dir);
  const fs::path db = OldDatabase(dir / "codes.mdb");
  ReferenceSources sources;
  // The same path is the source of the old ranges and the output of the build, so the old rows
  // have to be read before the file is replaced.
  sources.carry_over_from = Utf8(db);
  // Two ranges are in the nine hundreds and one in the four hundreds. A file refreshes the zone
  // most of its ranges are in, so this one refreshes 9, and its 401 line does not make it a source
  // for all of zone 4.
  sources.registry_files = {
      {Utf8(Write(dir / "DEF-9xx.csv",
                  kHeader + "916;0;499999;500000;ПАО \"МТС\";г. Москва;;7740000076\n"
                            "958;0;9;10;ООО \"Новый\";г. Москва;;1\n"
                            "401;0;9;10;ПАО \"Ростелеком\";Калининградская обл.;;7707049388\n")),
       ParseIsoDate("2026-08-01")}};
  std::ostringstream log;
  const BuildSummary s = BuildReferenceDatabase(sources, Utf8(db), "", log);
  // Of the three old ranges, 916 goes with its zone and 401 because the file gives the same
  // numbers, which leaves 495 as the one carried over.
  EXPECT_EQ(s.refreshed_zones, std::vector<int>{9});
  EXPECT_EQ(s.kept_zones, std::vector<int>{4});
  EXPECT_EQ(s.carried_ranges, 1u);
  const std::string a = std::to_string(static_cast<long>(kAugust2026));
  // The file's ranges come first, in the file's order, with the new date and a null in the added
  // column, which the registry knows nothing of. The carried range follows with its old day 40000
  // and its note.
  const std::vector<std::string> expected = {
      "916 0-499999 ПАО \"МТС\" " + a + " null",
      "958 0-9 ООО \"Новый\" " + a + " null",
      "401 0-9 ПАО \"Ростелеком\" " + a + " null",
      "495 1000000-1999999 ПАО \"МГТС\" 40000 ПАО \"МГТС\": примечание",
  };
  EXPECT_EQ(Table2Lines(db, "Примечание"), expected);
  const std::string text = log.str();
  EXPECT_NE(text.find("Обновлены из файлов реестра: DEF 9xx\n"), std::string::npos) << text;
  EXPECT_NE(text.find("»: ABC 4xx (диапазонов: 1)\n"), std::string::npos) << text;
}

// `what` names the case's directory and is shown on failure. `arrange` gets empty sources and an
// empty output path, and must put its files in `dir` before the first snapshot is taken.
struct Hostile {
  const char* what;
  std::function<void(const fs::path& dir, ReferenceSources&, std::string& out)> arrange;
};

// Each set of arguments is refused, and every file it names stays byte for byte.
TEST(Refresh, HostileArgumentsLeaveEveryFileAsItWas) {
  // One well-formed range, so where a case uses this text, the refusal has to come from the other
  // arguments and not from the file's contents.
  const std::string registry = kHeader + "916;0;9;10;ПАО \"МТС\";г. Москва;;7740000076\n";
  const Hostile cases[] = {
      {"--out is the registry file",
       [&](const fs::path& d, ReferenceSources& s, std::string& out) {
         out = Utf8(Write(d / "in.csv", registry));
         s.registry_files = {{out, std::nullopt, true}};
       }},
      {"--out is the city list",
       [&](const fs::path& d, ReferenceSources& s, std::string& out) {
         s.registry_files = {{Utf8(Write(d / "in.csv", registry)), std::nullopt, true}};
         // The chained assignment gives both settings one path, so writing the output would
         // overwrite an input.
         out = s.city_codes_file = Utf8(Write(d / "cities.csv", "region;city;code\n"));
       }},
      {"--out is a directory",
       [&](const fs::path& d, ReferenceSources& s, std::string& out) {
         s.registry_files = {{Utf8(Write(d / "in.csv", registry)), std::nullopt, true}};
         fs::create_directory(d / "codes.mdb");
         out = Utf8(d / "codes.mdb");
       }},
      {"no registry file and nothing to carry over",
       [&](const fs::path& d, ReferenceSources&, std::string& out) {
         // The sources stay empty, and the text that stands in for a database must survive the
         // refusal.
         out = Utf8(Write(d / "codes.mdb", "a working database"));
       }},
      {"a directory as a registry file",
       [&](const fs::path& d, ReferenceSources& s, std::string& out) {
         fs::create_directory(d / "DEF-9xx.csv");
         s.registry_files = {{Utf8(d / "DEF-9xx.csv"), std::nullopt, true}};
         out = Utf8(Write(d / "codes.mdb", "a working database"));
       }},
      {"a device as a registry file",
       [&](const fs::path& d, ReferenceSources& s, std::string& out) {
         // /dev/zero never reaches an end, so a build that tried to read it whole would not
         // return. Where it does not exist, the Windows device NUL takes its place.
         s.registry_files = {{fs::exists("/dev/zero") ? "/dev/zero" : "NUL", std::nullopt, true}};
         out = Utf8(Write(d / "codes.mdb", "a working database"));
       }},
      {"an empty registry file",
       [&](const fs::path& d, ReferenceSources& s, std::string& out) {
         s.registry_files = {{Utf8(Write(d / "DEF-9xx.csv", "")), std::nullopt, true}};
         out = Utf8(Write(d / "codes.mdb", "a working database"));
       }},
      {"an empty file and a database without ranges to carry over",
       [&](const fs::path& d, ReferenceSources& s, std::string& out) {
         // This is a real database that opens and has a Table2, but with no rows. With no registry
         // file set either, the build has no range from any source.
         jet::DatabaseWriter empty(Utf8(d / "codes.mdb"));
         empty.BeginTable("Table2", OperatorTableColumns());
         empty.Finish();
         out = s.carry_over_from = Utf8(d / "codes.mdb");
       }},
  };
  for (const Hostile& c : cases) {
    // Each case has a directory of its own, so files left by one cannot enter the snapshots of the
    // next.
    const fs::path dir = testing_support::TempTestPath(std::string("hostile-") + c.what);
    fs::create_directories(dir);
    ReferenceSources sources;
    std::string out;
    c.arrange(dir, sources, out);
    // Taken after `arrange`, so it holds the case's own files. Directories get a marker in place
    // of contents, so that they are compared by path as well.
    std::map<fs::path, std::string> before;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      before[e.path()] = e.is_regular_file() ? Read(e.path()) : "<directory>";
    }
    std::ostringstream log;
    // The type matters: an exception other than ImportError fails the case too.
    EXPECT_THROW(BuildReferenceDatabase(sources, out, "", log), ImportError) << c.what;
    // Comparing whole maps finds a changed file, a missing one, and also a temporary file the
    // refused build left behind.
    std::map<fs::path, std::string> after;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      after[e.path()] = e.is_regular_file() ? Read(e.path()) : "<directory>";
    }
    EXPECT_EQ(after, before) << c.what;
  }
}

// A build from dir/DEF.csv of one range, dated by the file's day.
ReferenceSources OneRange(const fs::path& dir) {
  // The sources hold the path and not the text, so a test may rewrite DEF.csv and build again from
  // the same object.
  ReferenceSources sources;
  sources.registry_files = {
      {Utf8(Write(dir / "DEF.csv", kHeader + "916;0;9;10;ПАО \"МТС\";г. Москва;;1\n")),
       std::nullopt, true}};
  return sources;
}

// A user's own files beside the output, under the names a build might take, stay as they are.
TEST(Refresh, WritesUnderAFreshNameOfItsOwn) {
  const fs::path dir = testing_support::TempTestPath("fresh");
  fs::create_directories(dir);
  Write(dir / "codes.mdb.partial", "the user's");
  Write(dir / "codes.mdb.new1", "the user's too");
  Write(dir / "codes.mdb.new1.partial", "and this");
  const ReferenceSources sources = OneRange(dir);
  std::ostringstream log;
  BuildReferenceDatabase(sources, Utf8(dir / "codes.mdb"), "", log);
  EXPECT_EQ(Table2Lines(dir / "codes.mdb").size(), 1u);
  EXPECT_EQ(Read(dir / "codes.mdb.partial"), "the user's");
  EXPECT_EQ(Read(dir / "codes.mdb.new1"), "the user's too");
  EXPECT_EQ(Read(dir / "codes.mdb.new1.partial"), "and this");
  // The five are the user's three files, DEF.csv and codes.mdb. A working file left by the build
  // would make it six.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 5);
}

// A database another program has open is replaced all the same (on Windows it is held open
// against writers, and is moved aside); that program is told of the change and refreshes.
TEST(Refresh, ReplacesADatabaseThatIsOpen) {
  const fs::path dir = testing_support::TempTestPath("open");
  fs::create_directories(dir);
  const ReferenceSources sources = OneRange(dir);
  std::ostringstream log;
  BuildReferenceDatabase(sources, Utf8(dir / "codes.mdb"), "", log);
  {
    // This handle stays open through the second build and is used again after it, as another
    // program's would be.
    const auto open = jet::Database::Open(Utf8(dir / "codes.mdb"));
    // The second range makes the two builds differ in row count, 1 against 2, so the checks below
    // can tell which file was read.
    Write(dir / "DEF.csv", kHeader + "916;0;9;10;ПАО \"МТС\";г. Москва;;1\n" +
                               "917;0;9;10;ПАО \"МТС\";г. Москва;;1\n");
    BuildReferenceDatabase(sources, Utf8(dir / "codes.mdb"), "", log);
    EXPECT_EQ(Table2Lines(dir / "codes.mdb").size(), 2u);
    // The table is opened anew on each call, so the change may be noticed at any step from
    // OpenTable to the last Next.
    const auto rows = [&] {
      std::size_t n = 0;
      for (auto read = open->OpenTable("Table2")->Rows(); read->Next();) ++n;
      return n;
    };
    // The order is the point: reading fails until Refresh is called, Refresh reports that there
    // was a change, and only then does the same handle see both rows.
    EXPECT_THROW(rows(), jet::FileChangedError);
    EXPECT_TRUE(open->Refresh());
    EXPECT_EQ(rows(), 2u);
  }
  // Counted after the block, when `open` has been released: just DEF.csv and codes.mdb may remain,
  // so an old database moved aside must be gone by now.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

// Cut from a DEF file with a tail of ABC lines: an exact repeat is stored once; ranges over
// the same numbers of other operators are all kept, counted and shown.
TEST(Refresh, StoresARepeatOnceAndReportsOverlaps) {
  const fs::path dir = testing_support::TempTestPath("overlaps");
  fs::create_directories(dir);
  const std::string repeat = "301;2000000;2099999;100000;ОАО \"Ростелеком\";г. Улан-Удэ;;\n";
  ReferenceSources sources;
  sources.registry_files = {
      {Utf8(Write(dir / "DEF-9xx.csv",
                  kHeader + repeat + repeat +
                      "301;2050000;2050999;1000;ООО \"Связьтранзит\";г. Улан-Удэ;;\n"
                      "301;2000000;2099999;100000;ОАО \"Ростелеком\";г. Кяхта;;\n"
                      "301;2100000;2100999;1000;ООО \"Связьтранзит\";г. Улан-Удэ;;\n")),
       std::nullopt, true}};
  std::ostringstream log;
  const BuildSummary s = BuildReferenceDatabase(sources, Utf8(dir / "codes.mdb"), "", log);
  EXPECT_EQ(s.ranges, 4u);
  EXPECT_EQ(s.repeated_ranges, 1u);
  EXPECT_EQ(s.overlapping_ranges, 1u);
  const std::string text = log.str();
  EXPECT_NE(text.find("DEF-9xx.csv: строк с замечанием: 1: повторяет строку выше; записан "
                      "один раз\n  строка 3: как строка 2\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Table2: диапазонов на номерах диапазона другого оператора: 1; "
                      "записаны все:\n  "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("DEF-9xx.csv:4 (301 2050000-2050999, ООО \"Связьтранзит\") и "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("DEF-9xx.csv: строк с замечанием: 1: те же номера и оператор, что в другой "
                      "строке, но другие регион или ИНН; записаны обе\n  строка 5: как "),
            std::string::npos)
      << text;
}

// Without a date, a file's ranges take the day it was last changed, and the log says so.
TEST(Refresh, AnUndatedFileTakesItsLastChangedDay) {
  const fs::path dir = testing_support::TempTestPath("dated");
  fs::create_directories(dir);
  // The file is written first and its time set afterwards, since writing would set the time to the
  // present again.
  const fs::path file = Write(dir / "DEF.csv", kHeader + "916;0;9;10;ПАО \"МТС\";г. Москва;;1\n");
  using namespace std::chrono;
  // Noon UTC is the same day in every time zone from UTC-11 to UTC+11.
  fs::last_write_time(file, file_clock::from_sys(time_point_cast<system_clock::duration>(
                                sys_days{2026y / 8 / 19} + 12h)));
  ReferenceSources sources;
  sources.registry_files = {{Utf8(file), std::nullopt}};
  std::ostringstream log;
  BuildReferenceDatabase(sources, Utf8(dir / "codes.mdb"), "", log);
  const auto day = static_cast<long>(ParseIsoDate("2026-08-19")->days);
  EXPECT_EQ(Table2Lines(dir / "codes.mdb"),
            std::vector<std::string>{"916 0-9 ПАО \"МТС\" " + std::to_string(day)});
  EXPECT_NE(log.str().find("DEF.csv: дата не указана, диапазоны датированы днём изменения "
                           "файла, 2026-08-19\n"),
            std::string::npos)
      << log.str();
}

}  // namespace
}  // namespace refdata
