/*
 * Checks how ResolveRangeRegion turns a range's code, Регион and Территория ГАР into one stored
 * text and a district. Tables of cases go through ExpectStored, which resolves them against the
 * small list built by CityList and wants a known subject; names that settle on no single subject
 * have a test of their own. The last test runs the same function over whole registry files and
 * checks properties of the results instead of fixed texts, and one test looks at the table of
 * official names alone.
 */
#include "refdata/range_region.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <span>

#include "refdata/code_lists.h"
#include "refdata/region_names.h"

namespace refdata {
namespace {

CityListSubjects CityList() {
  // Holds just a few towns. Ялта under 365 and Реутов under 495 are resolved in the cases below
  // without being listed here, so a case can also rest on what the resolver knows apart from this
  // list.
  CityListSubjects list;
  // Lines of ru-city-codes.csv
  list.Add("Свердловская область", "", "343");
  list.Add("Свердловская область", "Екатеринбург", "343");
  // This region text and the next are not official names of subjects, yet Химки under 495 and 916,
  // and р-н Люберецкий under 498, must come out in Московская область.
  list.Add("Москва и ближнее Подмосковье", "Химки", "495");
  list.Add("Лесопарковый защитный пояс Москвы", "", "498");
  list.Add("Брянская область", "Брянск", "4832");
  // Two subjects share this town name under different codes. With DEF code 958 nothing decides
  // between them, so the name has to stay unresolved; without one of the two rows a single
  // candidate would be left.
  list.Add("Красноярский край", "Железногорск", "39197");
  list.Add("Курская область", "Железногорск", "47148");
  // One region field names two subjects, parted by a comma. The cases still want Ненецкий
  // автономный округ alone for Нарьян-Мар, with code 818 as well as with 921.
  list.Add("Архангельская область,Ненецкий автономный округ", "", "818");
  list.Add("Архангельская область,Ненецкий автономный округ", "Нарьян-Мар", "81853");
  list.Add("Еврейская автономная область", "", "426");
  // A namesake of the Троицк in Moscow: the case with code 495 must give Москва, so this row must
  // not win by the town's name when the code points elsewhere.
  list.Add("Челябинская область", "Троицк", "35163");
  return list;
}

// One input and its outcome: the first three members are copied into a NumberRange, the last two
// are compared with the result. A code below 900 lets the geographic code help; with 900 and above
// the texts and the town list have to do.
struct RegionCase {
  int code;
  const char* region;
  const char* territory;
  // The expected text: the official name first, then what the registry adds, parted by a comma and
  // a space.
  const char* stored;
  const char* district;
};

// Fits only cases with a recognised subject, since it demands `known` for each; a name that should
// stay unresolved would fail here. The checks are EXPECTs, so one wrong row does not hide the rows
// after it, and the messages carry the Регион to find the row by.
void ExpectStored(std::span<const RegionCase> cases) {
  const CityListSubjects list = CityList();
  for (const RegionCase& c : cases) {
    NumberRange range;
    range.code = c.code;
    range.region = c.region;
    range.territory = c.territory;
    const RangeRegion r = ResolveRangeRegion(range, list);
    EXPECT_TRUE(r.known) << c.region;
    EXPECT_EQ(r.region, c.stored) << c.code << " " << c.region;
    EXPECT_EQ(r.district, c.district) << c.region;
  }
}

TEST(RangeRegion, OneSpellingPerSubjectAndADistrictForEach) {
  // The subject moves to the front and the other parts keep their order: "г. Арамиль|р-н
  // Сысертский|Свердловская обл." becomes "Свердловская область, г. Арамиль, р-н Сысертский". Two
  // subjects do not simply keep the order of the input: "Республика Крым и г. Севастополь" is
  // stored with Севастополь first, and the district is then that of Севастополь.
  const RegionCase cases[] = {
      // def-9xx-2026-04.csv
      {900, "Тюменская обл.", "Тюменская область", "Тюменская область", "Уральский"},
      {900, "Республика Удмуртская", "", "Удмуртская Республика", "Приволжский"},
      {900, "Ханты - Мансийский - Югра АО", "", "Ханты-Мансийский автономный округ — Югра",
       "Уральский"},
      {900, "Кемеровская область - Кузбасс обл.", "", "Кемеровская область — Кузбасс", "Сибирский"},
      {900, "Республика Саха /Якутия/", "", "Республика Саха (Якутия)", "Дальневосточный"},
      {900, "-", "Город Москва, Московская область", "Москва и Московская область", "Центральный"},
      {900, "Москва и Московская область", "", "Москва и Московская область", "Центральный"},
      {900, "Московская область * Москва|Московская область * Москва", "",
       "Москва и Московская область", "Центральный"},
      {900, "Республика Крым и г. Севастополь", "Республика Крым, Город Севастополь",
       "Севастополь и Республика Крым", "Южный"},
      {900, "г. Норильск|Красноярский край", "", "Красноярский край, г. Норильск", "Сибирский"},
      {900, "Российская Федерация", "", "Российская Федерация", ""},
      // registry-2015-10: a town or district, the subject from the ABC code or the town
      {343, "г. Екатеринбург", "", "Свердловская область, г. Екатеринбург", "Уральский"},
      {498, "р-н Люберецкий", "", "Московская область, р-н Люберецкий", "Центральный"},
      {495, "г. Москва", "", "Москва", "Центральный"},
      {365, "г. Ялта", "", "Республика Крым, г. Ялта", "Южный"},
      {818, "Архангельская область и Ненецкий автономный округ", "",
       "Архангельская область и Ненецкий автономный округ", "Северо-Западный"},
      {953, "г. Брянск", "", "Брянская область, г. Брянск", "Центральный"},
      {950, "р-ны Абзелиловский и Белорецкий", "",
       "Республика Башкортостан, р-ны Абзелиловский, Белорецкий", "Приволжский"},
      // abc-3xx-2018-10.cp1251.csv: "town|subject", the town also "town|district|subject"
      {301, "г. Улан-Удэ|Республика Бурятия", "", "Республика Бурятия, г. Улан-Удэ",
       "Дальневосточный"},
      {343, "г. Арамиль|р-н Сысертский|Свердловская обл.", "",
       "Свердловская область, г. Арамиль, р-н Сысертский", "Уральский"},
  };
  ExpectStored(cases);
}

// A town of 495 (Moscow and the towns around it) or 818 (Arkhangelsk and the Nenets okrug)
// gets the subject it lies in, in an ABC row and a DEF row alike; so does a range whose
// Регион names two subjects and whose territory names one.
TEST(RangeRegion, ATownOfACodeOfTwoSubjectsGetsTheOneItLiesIn) {
  // The kind of place is kept as the registry writes it while the subject stays the same: "г.
  // Химки" and "г.о. Химки" both go under Московская область, each with its own prefix.
  const RegionCase cases[] = {
      // registry-2015-10/ABC-4xx.csv and ABC-8xx.csv
      {495, "г. Реутов", "", "Московская область, г. Реутов", "Центральный"},
      {495, "г. Химки", "", "Московская область, г. Химки", "Центральный"},
      {495, "г.о. Химки", "", "Московская область, г.о. Химки", "Центральный"},
      {495, "р-н Красногорский", "", "Московская область, р-н Красногорский", "Центральный"},
      {495, "мкр. Юбилейный|г. Королев", "", "Московская область, мкр. Юбилейный, г. Королев",
       "Центральный"},
      {495, "рп. Быково|р-н Раменский", "", "Московская область, рп. Быково, р-н Раменский",
       "Центральный"},
      {495, "г. Троицк", "", "Москва, г. Троицк", "Центральный"},
      {495, "г. Щербинка", "", "Москва, г. Щербинка", "Центральный"},
      {818, "г. Архангельск", "", "Архангельская область, г. Архангельск", "Северо-Западный"},
      {818, "г. Вельск|р-н Вельский", "", "Архангельская область, г. Вельск, р-н Вельский",
       "Северо-Западный"},
      {818, "г. Нарьян-Мар", "", "Ненецкий автономный округ, г. Нарьян-Мар", "Северо-Западный"},
      {818, "р-н Заполярный", "", "Ненецкий автономный округ, р-н Заполярный", "Северо-Западный"},
      // the same towns in DEF rows
      {916, "г. Химки", "", "Московская область, г. Химки", "Центральный"},
      {921, "г. Нарьян-Мар", "", "Ненецкий автономный округ, г. Нарьян-Мар", "Северо-Западный"},
      // def-9xx-2026-08.csv
      {958, "г. Москва и Московская область", "Город Москва", "Москва", "Центральный"},
  };
  ExpectStored(cases);
}

// Names of subjects in common use and in the registry's files; an alias is never kept as a
// town, a former subject that is now a part of one is, and no text comes out twice.
TEST(RangeRegion, EveryAliasOfASubjectMapsToIt) {
  // Where several aliases are joined, each is spelled out in its place: "Тюменская область и ХМАО
  // и ЯНАО" gives three official names joined by "и", with the district of the first. "г.
  // Норильск|г. Норильск" shows the repeated part stored once, after the subject found for the
  // town.
  const RegionCase cases[] = {
      {900, "Коми", "", "Республика Коми", "Северо-Западный"},
      {900, "Крым", "", "Республика Крым", "Южный"},
      {900, "Саха (Якутия)", "", "Республика Саха (Якутия)", "Дальневосточный"},
      {900, "Якутия", "", "Республика Саха (Якутия)", "Дальневосточный"},
      {900, "Карачаево-Черкессия", "", "Карачаево-Черкесская Республика", "Северо-Кавказский"},
      {900, "Еврейская область", "", "Еврейская автономная область", "Дальневосточный"},
      {900, "Еврейская АО", "", "Еврейская автономная область", "Дальневосточный"},
      {900, "ХМАО", "", "Ханты-Мансийский автономный округ — Югра", "Уральский"},
      {900, "Югра", "", "Ханты-Мансийский автономный округ — Югра", "Уральский"},
      {900, "ЯНАО", "", "Ямало-Ненецкий автономный округ", "Уральский"},
      {900, "НАО", "", "Ненецкий автономный округ", "Северо-Западный"},
      {900, "Кузбасс", "", "Кемеровская область — Кузбасс", "Сибирский"},
      {900, "Чувашия", "", "Чувашская Республика — Чувашия", "Приволжский"},
      {900, "Удмуртия", "", "Удмуртская Республика", "Приволжский"},
      {900, "Башкирия", "", "Республика Башкортостан", "Приволжский"},
      {900, "Татарстан", "", "Республика Татарстан (Татарстан)", "Приволжский"},
      {900, "Северная Осетия", "", "Республика Северная Осетия — Алания", "Северо-Кавказский"},
      {900, "Алания", "", "Республика Северная Осетия — Алания", "Северо-Кавказский"},
      {900, "Кабардино-Балкария", "", "Кабардино-Балкарская Республика", "Северо-Кавказский"},
      {900, "Москва и область", "", "Москва и Московская область", "Центральный"},
      {900, "Санкт-Петербург и область", "", "Санкт-Петербург и Ленинградская область",
       "Северо-Западный"},
      {900, "Тюменская область и ХМАО и ЯНАО", "",
       "Тюменская область и Ханты-Мансийский автономный округ — Югра и Ямало-Ненецкий "
       "автономный округ",
       "Уральский"},
      {900, "г. Санкт-Петербург и Ленинградская область", "",
       "Санкт-Петербург и Ленинградская область", "Северо-Западный"},
      {900, "Корякский округ|Камчатский край", "", "Камчатский край, Корякский округ",
       "Дальневосточный"},
      {900, "г. Норильск|г. Норильск", "", "Красноярский край, г. Норильск", "Сибирский"},
      // an ABC row: the alias is the subject of the code, not a town after it
      {426, "Еврейская область", "", "Еврейская автономная область", "Дальневосточный"},
  };
  ExpectStored(cases);
}

TEST(RangeRegion, ATownOfAnUnknownSubjectIsKeptAsWritten) {
  const CityListSubjects list = CityList();
  struct Case {
    int code;
    const char* region;
  };
  // Baikonur is no subject; a DEF code tells no subject; two towns share the name.
  for (const Case& c : {Case{336, "г. Байконур"}, Case{958, "г. Екатеринбург-2"},
                        Case{958, "г. Железногорск"}, Case{958, ""}}) {
    NumberRange range;
    range.code = c.code;
    range.region = c.region;
    const RangeRegion r = ResolveRangeRegion(range, list);
    // Finding no subject is an ordinary outcome, not an error: the text passes through unchanged,
    // even when empty, so what the registry said is not lost, and the district stays empty.
    EXPECT_FALSE(r.known) << c.region;
    EXPECT_EQ(r.region, c.region);
    EXPECT_EQ(r.district, "");
  }
}

// A prefix search by a subject's official name finds that subject alone.
TEST(RangeRegion, NoOfficialNameBeginsAnother) {
  for (const Subject& a : RussianSubjects()) {
    for (const Subject& b : RussianSubjects()) {
      // Addresses tell an entry from itself, so RussianSubjects() must hand out the same storage
      // on each call. Comparing by name instead would let a duplicated entry pass; as it is, two
      // equal names fail, since a text starts with itself. Both orders of a pair are visited,
      // because starts_with works one way.
      if (&a == &b) continue;
      EXPECT_FALSE(b.name.starts_with(a.name)) << a.name << " / " << b.name;
    }
  }
}

// A file that cannot be opened gives an empty text, not an error, and the test below relies on
// that to detect absent data. Binary mode keeps the bytes as they are, which matters for the
// Windows-1251 registry and for line ends.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The real registries: every range under its subject's official name, with its district,
// unless it is of the whole country or of Baikonur, which is no subject; a town under the
// one subject it lies in.
TEST(RangeRegion, EveryRangeOfTheRealRegistriesWithAKnownSubjectHasItsDistrict) {
  namespace fs = std::filesystem;
  const fs::path data = fs::path(KALDORA_SHARED_DIR) / "data";
  const std::string cities = ReadFile(data / "ru-city-codes.csv");
  if (cities.empty()) GTEST_SKIP() << "shared data not present";
  CityListSubjects list;
  // A place without a city code is still added, with an empty code, so its name stays available
  // for the search by town. Issues with lines are ignored here: the test is about regions, not
  // about reading the list.
  ReadCityCodes(
      cities, [&](const PlaceCode& p) { list.Add(p.region, p.city, p.city_code.value_or("")); },
      [](const LineIssue&) {});
  std::vector<fs::path> registries = {data / "def-9xx-2026-04.csv", data / "def-9xx-2026-08.csv",
                                      data / "abc-3xx-2018-10.cp1251.csv"};
  const fs::path unpacked = fs::path(KALDORA_BINARY_DIR) / "reference" / "registry-2015-10";
  // These files lie in the build tree and may be absent; those found are added, so the test covers
  // more ranges where they exist.
  for (const char* name : {"ABC-3xx.csv", "ABC-4xx.csv", "ABC-8xx.csv", "DEF-9xx.csv"}) {
    if (fs::exists(unpacked / name)) registries.push_back(unpacked / name);
  }
  // Counts the ranges left without a district by their stored text, so that a failure names each
  // such text once with its count instead of once per range.
  std::map<std::string, std::size_t> without_district;
  std::size_t ranges = 0;
  for (const fs::path& file : registries) {
    ReadNumberingRegistry(
        ReadFile(file),
        [&](const NumberRange& range) {
          ++ranges;
          const RangeRegion r = ResolveRangeRegion(range, list);
          // Counted before the return for unknown subjects, so that a range whose subject was not
          // found reaches the check at the end too.
          if (r.district.empty()) ++without_district[r.region];
          if (!r.known) return;
          // Cuts the text at the first comma: "Свердловская область, г. Екатеринбург" leaves
          // "Свердловская область". With no comma, find gives npos and the whole text is kept.
          const std::string subject = r.region.substr(0, r.region.find(", "));
          // Two subjects only where the registry itself names two.
          if (subject.find(" и ") != std::string::npos) {
            // Reads the territory when Регион is empty or "-", and otherwise Регион, then asks
            // that this source text itself name more than one subject. A town placed under two
            // subjects at once by its code would fail here.
            EXPECT_GT(ReadRegionText(range.region.empty() || range.region == "-" ? range.territory
                                                                                 : range.region)
                          .subjects.size(),
                      1u)
                << file << ":" << range.line << ": " << range.region << " -> " << r.region;
          }
          // Of "Москва и Московская область" this leaves "Москва", which must be an official name;
          // the whole country is let through by its own text, as it is not looked up as a subject.
          const std::string first = subject.substr(0, subject.find(" и "));
          EXPECT_TRUE(subject == "Российская Федерация" || FindSubject(first) != nullptr)
              << file << ":" << range.line << ": " << r.region;
        },
        [](const LineIssue&) {});
  }
  // An unreadable file counts as empty, so without a floor on the number of ranges the checks
  // above could pass having seen none.
  EXPECT_GT(ranges, 16000u);
  for (const auto& [region, count] : without_district) {
    EXPECT_TRUE(region == "Российская Федерация" || region == "г. Байконур")
        << count << " ranges of \"" << region << "\" have no district";
  }
}

}  // namespace
}  // namespace refdata
