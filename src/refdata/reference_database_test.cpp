/*
 * Runs whole builds from small lists written to temporary files and from the demo lists, then
 * checks the summary, the log and the tables. Tables are read back through mdbtools; where that is
 * not installed the test is skipped at that point, after the counts have been checked. Other tests
 * cover a build that must fail without touching the file already there, and the date parser by
 * itself.
 */
#include "refdata/reference_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "testing/mdbtools.h"

namespace refdata {
namespace {

namespace fs = std::filesystem;

using testing_support::WriteTempFile;

TEST(ReferenceDatabase, BuildsBothTablesAndReportsDoubtfulLines) {
  ReferenceSources sources;
  // Italy has two lines that differ only in the mask and must give one row; the last country has
  // no code and must still give a row, with a warning.
  sources.country_codes_file =
      WriteTempFile("countries.csv",
                    "iso;name_en;name_ru;country_code;area_code;note_en;note_ru;mask\n"
                    "AG;Antigua & Barbuda;Антигуа и Барбуда;1;268;;;+1(268)###-####\n"
                    "IT;Italy;Италия;39;;;;+39(0##)####-##-##\n"
                    "IT;Italy;Италия;39;;;;+39(3##)###-##-##\n"
                    "XX;Nowhere;Нигдения;;;;;\n")
          .string();
  sources.city_codes_file = WriteTempFile("cities.csv",
                                          "region;city;code;operator;note\n"
                                          "Бурятия;;301;;\n"
                                          "Бурятия;Сосново-Озёрское;30135;;\n"
                                          "Бурятия;Сосново-Озёрское;30135;;\n")
                                .string();
  // Windows-1251, old six-field form: Ёлкино is 0xA8 0xEB 0xEA 0xE8 0xED 0xEE.
  const auto date = ParseIsoDate("2023-02-01");
  // The first file has a byte order mark, a header and the eight-field form with numbers lacking
  // leading zeros; the second has no header, another encoding and CRLF line ends. Together they
  // cover both layouts in one build.
  sources.registry_files = {
      {WriteTempFile("DEF-9xx.csv",
                     "\xEF\xBB\xBF"
                     "АВС/ DEF;От;До;Емкость;Оператор;Регион;Территория ГАР;ИНН\n"
                     "916;5;999;995;\"ПАО \"\"МТС\"\"\";-;г. Москва;7740000076\n"
                     "958;0;9;10;ООО \"Атлант\";Атлантида;;1\n"
                     "958;9;0;10;ООО \"Атлант\";Атлантида;;1\n")
           .string(),
       date},
      {WriteTempFile("ABC-4xx.csv",
                     "401;0000000;0000009;10;\xA8\xEB\xEA\xE8\xED\xEE;"
                     "\xCA\xE0\xEB\xE8\xED\xE8\xED\xE3\xF0\xE0\xE4\xF1\xEA\xE0\xFF "
                     "\xEE\xE1\xEB.\r\n")
           .string(),
       date},
  };
  const fs::path out = testing_support::TempTestPath("reference.mdb");
  std::ostringstream log;
  const BuildSummary s = BuildReferenceDatabase(sources, out.string(), "", log);

  // Seven lines of the two lists come down to five rows: the second Italy line and the second
  // Сосново-Озёрское line add none, and merged_duplicates counts one of these two.
  EXPECT_EQ(s.places, 5u);
  EXPECT_EQ(s.merged_duplicates, 1u);
  // Of four registry lines, the one running from 9 to 0 is skipped, which leaves three ranges and
  // one skipped line.
  EXPECT_EQ(s.ranges, 3u);
  EXPECT_EQ(s.skipped_lines, 1u);
  // One warning is for the country without a code, the other for Атлантида, which is no known
  // subject; both lines still give rows.
  EXPECT_EQ(s.warnings, 2u);
  const std::string text = log.str();
  EXPECT_NE(text.find("DEF-9xx.csv: не прочитано строк: 1: диапазон начинается после своего "
                      "конца\n  строка 4: \"9\" - \"0\"\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("DEF-9xx.csv: строк с замечанием: 1: регион не назван субъектом, "
                      "известным программе; округ оставлен пустым\n  строка 3: \"Атлантида\"\n"),
            std::string::npos);
  EXPECT_NE(text.find("countries.csv: строк с замечанием: 1: нет кода страны"), std::string::npos);
  EXPECT_NE(text.find("ABC-4xx.csv: кодировка Windows-1251\n"), std::string::npos);
  EXPECT_NE(text.find("DEF-9xx.csv: кодировка UTF-8 (с BOM)\n"), std::string::npos);

  auto table1 = testing_support::ExportLines(out, "Table1");
  if (!table1) GTEST_SKIP() << "mdbtools not installed";
  // mdb-export writes an empty text and a null alike, as nothing.
  const std::vector<std::string> expected1 = {
      "Key,Страна,Город,Код_страны,Код_города",
      "1,\"Антигуа и Барбуда\",,\"1\",\"268\"",
      "2,\"Италия\",,\"39\",",
      "3,\"Нигдения\",,,",
      "4,\"Россия\",\"Бурятия\",\"7\",\"301\"",
      "5,\"Россия\",\"Сосново-Озёрское\",\"7\",\"30135\"",
  };
  EXPECT_EQ(*table1, expected1);
  // The first row has Регион "-", so Москва and its district come from the territory while
  // Регион_реестра keeps the "-". Атлантида is stored as written with an empty Округ. The last row
  // shows the Windows-1251 text converted and "обл." spelled out.
  const std::vector<std::string> expected2 = {
      "Код1,Округ,Оператор,Регион,Код,Номер1,Номер2,Дата,Регион_реестра,Территория_ГАР,ИНН,"
      "Оператор_реестра",
      "1,\"Центральный\",\"ПАО \"\"МТС\"\"\",\"Москва\",916,5,999,\"2023-02-01 00:00:00\","
      "\"-\",\"г. Москва\",\"7740000076\",\"ПАО \"\"МТС\"\"\"",
      "2,,\"ООО \"\"Атлант\"\"\",\"Атлантида\",958,0,9,\"2023-02-01 00:00:00\",\"Атлантида\",,"
      "\"1\",\"ООО \"\"Атлант\"\"\"",
      "3,\"Северо-Западный\",\"Ёлкино\",\"Калининградская область\",401,0,9,"
      "\"2023-02-01 00:00:00\",\"Калининградская обл.\",,,\"Ёлкино\"",
  };
  // Table1 was exported above, so the tool is there and the result is used without another check.
  EXPECT_EQ(*testing_support::ExportLines(out, "Table2"), expected2);
}

// An empty file, a header alone, or only lines it cannot use: the run fails, and a database
// already there stays as it was.
TEST(ReferenceDatabase, ARegistryWithoutARangeWritesNothing) {
  const fs::path out = testing_support::TempTestPath("kept.mdb");
  // In the third text the lines end in a bare CR; one range runs backwards from 20 to 10 and the
  // other begins with a letter, so neither is usable.
  for (const std::string registry :
       {"", "АВС/ DEF;От;До;Емкость;Оператор;Регион\n", "900;20;10;1;A;B\r900;x;9;10;A;B\r"}) {
    // Written anew in each round. The temporary stream closes at the end of the statement, so the
    // bytes are on disk before the build starts.
    std::ofstream(out, std::ios::binary) << "old";
    ReferenceSources sources;
    sources.registry_files = {{WriteTempFile("DEF-empty.csv", registry).string(), std::nullopt}};
    std::ostringstream log;
    EXPECT_THROW(BuildReferenceDatabase(sources, out.string(), "", log), std::runtime_error)
        << registry;
    std::ifstream in(out, std::ios::binary);
    // The old content must survive although the build had already begun, which shows that the
    // target is replaced only on success.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old") << registry;
  }
}

TEST(ReferenceDatabase, ParsesIsoDates) {
  // This is day zero of Jet's own calendar, yet the parser refuses it, because years before 1900
  // are out of its range.
  EXPECT_EQ(ParseIsoDate("1899-12-30"), std::nullopt);  // before 1900
  EXPECT_EQ(ParseIsoDate("1900-01-01")->days, 2);
  EXPECT_EQ(ParseIsoDate("2024-02-29")->days, 45351);
  // In turn: a leap day in a common year, month 13, a month of one digit, no dashes, and day zero.
  for (const char* bad : {"2023-02-29", "2023-13-01", "2023-1-01", "20230201", "2023-02-00"}) {
    EXPECT_EQ(ParseIsoDate(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace refdata

namespace refdata {
namespace {

// The demo lists in the repository build without a skipped line and keep their edge cases.
TEST(ReferenceDatabase, DemoListsBuildCleanly) {
  const fs::path demo = fs::path(KALDORA_SOURCE_DIR) / "demo";
  ReferenceSources sources;
  sources.country_codes_file = (demo / "countries.csv").string();
  sources.city_codes_file = (demo / "cities.csv").string();
  // The second file sets `undated`. Without it the build would date the ranges by the file's last
  // change, and the row expected below would differ from one working copy to another.
  sources.registry_files = {{(demo / "DEF-9xx.csv").string(), ParseIsoDate("2024-01-01")},
                            {(demo / "DEF-undated.csv").string(), std::nullopt, true}};
  const fs::path out = testing_support::TempTestPath("demo.mdb");
  std::ostringstream log;
  const BuildSummary s = BuildReferenceDatabase(sources, out.string(), "", log);
  EXPECT_EQ(s.skipped_lines, 0u) << log.str();
  EXPECT_EQ(s.warnings, 4u) << log.str();  // the made-up places without codes or district

  auto rows = testing_support::ExportLines(out, "Table2");
  if (!rows) GTEST_SKIP() << "mdbtools not installed";
  // Looks for single rows instead of comparing the whole table. The rows still begin with their
  // running number, so a range added earlier in the demo lists shifts the numbers expected here.
  auto has = [&](const std::string& row) {
    return std::find(rows->begin(), rows->end(), row) != rows->end();
  };
  EXPECT_TRUE(
      has("3,\"Южный\",\"ООО \"\"Т2 Мобайл\"\"\",\"Республика Крым\",901,5,999,"
          "\"2024-01-01 00:00:00\",\"Республика Крым\",,\"7743895280\","
          "\"ООО \"\"Т2 Мобайл\"\"\""));
  // Two commas after 999 stand for the empty Дата of the undated file; "Орловская обл." is kept in
  // Регион_реестра beside the official name.
  EXPECT_TRUE(
      has("32,\"Центральный\",\"ООО \"\"Демо Связь\"\"\",\"Орловская область\",999,0,"
          "999,,\"Орловская обл.\",,\"0000000000\",\"ООО \"\"Демо Связь\"\"\""));
}

}  // namespace
}  // namespace refdata
