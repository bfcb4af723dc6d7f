// A user finds ranges by the names they type: a subject by its name, also where it comes
// second ("%Московская область"), a federal city by the Constitution's name, an operator by
// the one name its ranges share.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/query.h"
#include "jet/database.h"
#include "lookup/operator_search.h"
#include "refdata/reference_database.h"
#include "testing/mdbtools.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"  // designated initializers

namespace refdata {
namespace {

namespace fs = std::filesystem;

using testing_support::WriteTempFile;

// Formats a date for the query set-up. A four-digit year needs 11 of the 16 characters with the
// terminator, and snprintf cuts a longer text instead of overrunning.
std::string IsoDate(int y, int m, int d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  return text;
}

// Holds one reference database for the whole suite, built from small lists by the real import and
// then searched by the same query code the lookup uses. The tests only read it, so their order
// does not matter. What they check is the joint result of the import, which rewrites region and
// operator names, and of the search over the rewritten names.
class TypedNames : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The two registry files differ on purpose. The 2026 one has a heading line, a territory
    // column and an INN; the 2015 one has no heading, pads its fields with tabs and gives no INN,
    // so its operators can be matched by name alone. The city list files Химки and Нарьян-Мар
    // under regions of two subjects each, which leaves the import to find the right one.
    ReferenceSources sources;
    sources.city_codes_file = WriteTempFile("typed-cities.csv",
                                            "region;city;code;operator;note\n"
                                            "Москва и ближнее Подмосковье;Химки;495;ЦентрТелеком;\n"
                                            "Архангельская область,Ненецкий автономный округ;"
                                            "Нарьян-Мар;81853;;\n")
                                  .string();
    // Lines of def-9xx-2026-08.csv, then of registry-2015-10/ABC-4xx.csv and ABC-8xx.csv.
    sources.registry_files = {
        {WriteTempFile("typed-DEF-9xx.csv",
                       "АВС/ DEF;От;До;Емкость;Оператор;Регион;Территория ГАР;ИНН\n"
                       "900;0000000;0061999;62000;ООО \"Т2 МОБАЙЛ\";-;Краснодарский край;"
                       "7743895280\n"
                       "900;2188000;2189999;2000;ООО \"СИМ ТЕЛЕКОМ\";г. Москва и Московская "
                       "область;Город Москва, Московская область;7707840631\n"
                       "904;0000000;2999999;3000000;ООО \"Т2 Мобайл\";г. Санкт-Петербург и "
                       "Ленинградская область;Город Санкт-Петербург, Ленинградская область;"
                       "7743895280\n"
                       "916;0000000;9999999;10000000;ПАО \"Мобильные ТелеСистемы\";г. Москва и "
                       "Московская область;Город Москва, Московская область;7740000076\n"
                       "978;0000000;0999999;1000000;ПАО \"МТС\";Республика Крым и г. Севастополь;"
                       "Республика Крым, Город Севастополь;7740000076\n"
                       "985;0000000;0999999;1000000;ПАО \"МТС\";г. Москва и Московская область;"
                       "Город Москва, Московская область;7740000076\n")
             .string(),
         ParseIsoDate("2026-08-01")},
        {WriteTempFile(
             "typed-ABC.csv",
             "495\t;\t1242000\t;\t1243999\t;\t2000\t;\tООО \"ГК МОСКОВИЯ ТЕЛЕКОМ\"\t;\t"
             "г. Химки\n"
             "495\t;\t3000000\t;\t3000999\t;\t1000\t;\tОАО \"Мобильные ТелеСистемы\"\t;\t"
             "г. Москва\n"
             "818\t;\t5321000\t;\t5321999\t;\t1000\t;\tНенецкая компания электросвязи\t;\t"
             "г. Нарьян-Мар\n"
             "818\t;\t6000000\t;\t6000999\t;\t1000\t;\tООО \"Т2 Мобайл\"\t;\t"
             "г. Архангельск\n")
             .string(),
         ParseIsoDate("2015-10-01")},
    };
    // The import needs a stream for its messages; no test reads them.
    std::ostringstream log;
    const fs::path out = testing_support::TempTestPath("typed-names.mdb");
    BuildReferenceDatabase(sources, out.string(), "", log);
    // The static pointer takes over ownership here, and TearDownTestSuite gives it up.
    database_ = jet::Database::Open(out.string()).release();
  }
  // Runs once after the last test. Clearing the pointer keeps a repeated run of the suite from
  // seeing the deleted database.
  static void TearDownTestSuite() {
    delete database_;
    database_ = nullptr;
  }

  // "code:first operator | region" of every range found.
  static std::vector<std::string> Found(const lookup::OperatorCriteria& criteria) {
    // Each search gets a fresh query, so no criteria carry over from the one before. The order is
    // fixed: set up, compose the criteria, then open on the database.
    db::Query query;
    lookup::SetUpOperatorQuery(query, IsoDate);
    // This has to be an EXPECT, since a fatal ASSERT works only in functions that return void.
    EXPECT_FALSE(lookup::ComposeOperatorSearch(query, criteria).has_value());
    query.Open(*database_);
    std::vector<std::string> rows;
    for (std::size_t r = 0; r < query.record_count(); ++r) {
      // Codes and numbers are read as integers, so leading zeros are gone: 0000000 appears as
      // "904:0". Reading by exact type also makes the test fail if a column holds another kind of
      // value.
      rows.push_back(std::to_string(std::get<std::int64_t>(query.value(r, "Код"))) + ":" +
                     std::to_string(std::get<std::int64_t>(query.value(r, "Номер1"))) + " " +
                     std::get<std::string>(query.value(r, "Оператор")) + " | " +
                     std::get<std::string>(query.value(r, "Регион")));
    }
    // Sorted as text, which makes the comparison independent of the order the query returns; the
    // expected lists below must be written in that same order, "818:6000000" before "900:0".
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  static jet::Database* database_;
};

jet::Database* TypedNames::database_ = nullptr;

using Rows = std::vector<std::string>;

TEST_F(TypedNames, ASubjectIsFoundByItsNameAlsoWhereItComesSecond) {
  struct Case {
    const char* region;
    Rows found;
  };
  // Without a leading % the text must begin the region; with it, the text may stand further in. So
  // "Московская область" finds just the Химки range, while "%Московская область" adds the three
  // that begin with Москва. Севастополь comes second in the registry line but first in the stored
  // region, so it is found without the %. The last case finds nothing, as the stored names have
  // lost the "г." in front of the city.
  const Case cases[] = {
      {"Москва",
       {"495:3000000 ПАО \"МТС\" | Москва",
        "900:2188000 ООО \"СИМ ТЕЛЕКОМ\" | Москва и Московская область",
        "916:0 ПАО \"МТС\" | Москва и Московская область",
        "985:0 ПАО \"МТС\" | Москва и Московская область"}},
      {"Московская область",
       {"495:1242000 ООО \"ГК МОСКОВИЯ ТЕЛЕКОМ\" | Московская область, г. Химки"}},
      {"%Московская область",
       {"495:1242000 ООО \"ГК МОСКОВИЯ ТЕЛЕКОМ\" | Московская область, г. Химки",
        "900:2188000 ООО \"СИМ ТЕЛЕКОМ\" | Москва и Московская область",
        "916:0 ПАО \"МТС\" | Москва и Московская область",
        "985:0 ПАО \"МТС\" | Москва и Московская область"}},
      {"Санкт-Петербург", {"904:0 ООО \"Т2 МОБАЙЛ\" | Санкт-Петербург и Ленинградская область"}},
      {"%Ленинградская", {"904:0 ООО \"Т2 МОБАЙЛ\" | Санкт-Петербург и Ленинградская область"}},
      {"Севастополь", {"978:0 ПАО \"МТС\" | Севастополь и Республика Крым"}},
      {"%Республика Крым", {"978:0 ПАО \"МТС\" | Севастополь и Республика Крым"}},
      {"Ненецкий",
       {"818:5321000 Ненецкая компания электросвязи | Ненецкий автономный округ, г. Нарьян-Мар"}},
      {"Архангельская", {"818:6000000 ООО \"Т2 МОБАЙЛ\" | Архангельская область, г. Архангельск"}},
      {"г. Москва", {}},
  };
  for (const Case& c : cases) {
    // The criteria not named here keep their defaults, so the region alone narrows the search.
    EXPECT_EQ(Found({.region = c.region}), c.found) << c.region;
  }
}

// ООО "Т2 Мобайл" of the 2015 file (no INN) and of the older spelling in the 2026 file
// join the newest file's most frequent spelling; MTS goes under one name, 2015's ОАО too.
TEST_F(TypedNames, AnOperatorIsFoundUnderOneName) {
  // The text stops inside the quoted name, as a user would type it, so the beginning of the stored
  // name has to be enough. The three rows come from both files and from both spellings.
  EXPECT_EQ(Found({.operator_name = "ООО \"Т2"}),
            (Rows{"818:6000000 ООО \"Т2 МОБАЙЛ\" | Архангельская область, г. Архангельск",
                  "900:0 ООО \"Т2 МОБАЙЛ\" | Краснодарский край",
                  "904:0 ООО \"Т2 МОБАЙЛ\" | Санкт-Петербург и Ленинградская область"}));
  // The four are 916, 978 and 985 of the newer file and 495:3000000 of the older one.
  EXPECT_EQ(Found({.operator_name = "ПАО \"МТС\""}).size(), 4u);
  // One source line has an operator written with ОАО, the 2015 range 495:3000000; finding none
  // shows that its stored name was replaced and not kept beside the new one.
  EXPECT_EQ(Found({.operator_name = "ОАО"}), Rows{});
  // Code 916 is written with this long form in the newer file itself, so the shortening has to
  // apply there too, and not just to the older list.
  EXPECT_EQ(Found({.operator_name = "ПАО \"Мобильные"}), Rows{});
}

}  // namespace
}  // namespace refdata
