/*
 * Checks how the region text of a range becomes a subject, a stored region and a district. The
 * table tests resolve single ranges against the small list that CityList builds, and another test
 * compares the official names with one another. The last test fills the list from the shared city
 * codes and sends whole registries through the reader and the resolver. It is skipped when the
 * city codes are absent, and takes the 2015 files only where they have been unpacked.
 */
#include "refdata/range_region.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "refdata/code_lists.h"
#include "refdata/region_names.h"

namespace refdata {
namespace {

// The cases below depend on these entries: Железногорск stands under two regions so that its name
// alone cannot decide, and the entry for 818 names two subjects separated by a comma.
CityListSubjects CityList() {
  CityListSubjects list;
  // Lines of ru-city-codes.csv
  list.Add("Свердловская область", "", "343");
  list.Add("Свердловская область", "Екатеринбург", "343");
  // The list has region names of its own for the capital's codes. By the results expected below,
  // 495 means Moscow together with its region and 498 the region alone.
  list.Add("Москва и ближнее Подмосковье", "Химки", "495");
  list.Add("Лесопарковый защитный пояс Москвы", "", "498");
  list.Add("Брянская область", "Брянск", "4832");
  list.Add("Красноярский край", "Железногорск", "39197");
  list.Add("Курская область", "Железногорск", "47148");
  list.Add("Архангельская область,Ненецкий автономный округ", "", "818");
  return list;
}

TEST(RangeRegion, OneSpellingPerSubjectAndADistrictForEach) {
  struct Case {
    int code;
    const char* region;
    const char* territory;
    const char* stored;
    const char* district;
  };
  // Rows with code 900 get no help from an area code, as that lookup is made only below 900. Ялта
  // and the districts of Башкортостан are not among the entries of CityList, yet a subject is
  // expected for them too.
  const Case cases[] = {
      // def-9xx-2026-04.csv
      {900, "Тюменская обл.", "Тюменская область", "Тюменская область", "Уральский"},
      {900, "Республика Удмуртская", "", "Удмуртская Республика", "Приволжский"},
      {900, "Ханты - Мансийский - Югра АО", "", "Ханты-Мансийский автономный округ — Югра",
       "Уральский"},
      {900, "Кемеровская область - Кузбасс обл.", "", "Кемеровская область — Кузбасс",
       "Сибирский"},
      {900, "Республика Саха /Якутия/", "", "Республика Саха (Якутия)", "Дальневосточный"},
      {900, "-", "Город Москва, Московская область", "г. Москва * Московская область",
       "Центральный"},
      {900, "Москва и Московская область", "", "г. Москва * Московская область", "Центральный"},
      {900, "Московская область * Москва|Московская область * Москва", "",
       "г. Москва * Московская область", "Центральный"},
      {900, "Корякский округ|Камчатский край", "", "Камчатский край", "Дальневосточный"},
      {900, "г. Норильск|Красноярский край", "", "Красноярский край, г. Норильск", "Сибирский"},
      {900, "Российская Федерация", "", "Российская Федерация", ""},
      // registry-2015-10: a town or district, the subject from the ABC code or the town
      {343, "г. Екатеринбург", "", "Свердловская область, г. Екатеринбург", "Уральский"},
      {498, "р-н Люберецкий", "", "Московская область, р-н Люберецкий", "Центральный"},
      {495, "г. Москва", "", "г. Москва", "Центральный"},
      {495, "г. Химки", "", "г. Москва * Московская область, г. Химки", "Центральный"},
      {365, "г. Ялта", "", "Республика Крым, г. Ялта", "Южный"},
      {818, "Архангельская область и Ненецкий автономный округ", "",
       "Архангельская область * Ненецкий автономный округ", "Северо-Западный"},
      {953, "г. Брянск", "", "Брянская область, г. Брянск", "Центральный"},
      {950, "р-ны Абзелиловский и Белорецкий", "",
       "Республика Башкортостан, р-ны Абзелиловский, Белорецкий", "Приволжский"},
  };
  const CityListSubjects list = CityList();
  for (const Case& c : cases) {
    NumberRange range;
    // Code, region and territory are all that ResolveRangeRegion reads of a range, so the other
    // fields keep their defaults.
    range.code = c.code;
    range.region = c.region;
    range.territory = c.territory;
    const RangeRegion r = ResolveRangeRegion(range, list);
    // Being known and having a district are checked apart, because the whole country is known and
    // has no district.
    EXPECT_TRUE(r.known) << c.region;
    EXPECT_EQ(r.region, c.stored) << c.region;
    EXPECT_EQ(r.district, c.district) << c.region;
  }
}

// The territory stays empty, so the fallback to it cannot supply a subject. With code 958 only the
// town could decide, and the list has no Екатеринбург-2 and two regions for Железногорск.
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
    EXPECT_FALSE(r.known) << c.region;
    EXPECT_EQ(r.region, c.region);
    EXPECT_EQ(r.district, "");
  }
}

// A prefix search by a subject's official name finds that subject alone.
TEST(RangeRegion, NoOfficialNameBeginsAnother) {
  for (const Subject& a : RussianSubjects()) {
    for (const Subject& b : RussianSubjects()) {
      // Every name begins with itself, so a subject is not compared with itself. Other pairs are
      // visited in both orders, since one name may begin the other but not the reverse.
      if (&a == &b) continue;
      EXPECT_FALSE(b.name.starts_with(a.name)) << a.name << " / " << b.name;
    }
  }
}

// A file that cannot be opened gives an empty string, which is how the last test notices that the
// shared data is absent.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Both real registries: every range under its subject's official name, with its district,
// unless it is of the whole country or of Baikonur, which is no subject.
TEST(RangeRegion, EveryRangeOfTheRealRegistriesWithAKnownSubjectHasItsDistrict) {
  namespace fs = std::filesystem;
  const fs::path data = fs::path(KALDORA_SHARED_DIR) / "data";
  const std::string cities = ReadFile(data / "ru-city-codes.csv");
  if (cities.empty()) GTEST_SKIP() << "shared data not present";
  CityListSubjects list;
  // The list has to be complete before the first range is resolved, because towns and area codes
  // are looked up in it range by range. A place without a city code is added with an empty one.
  ReadCityCodes(
      cities, [&](const PlaceCode& p) { list.Add(p.region, p.city, p.city_code.value_or("")); },
      [](const LineIssue&) {});
  std::vector<fs::path> registries = {data / "def-9xx-2026-04.csv"};
  const fs::path unpacked = fs::path(KALDORA_BINARY_DIR) / "reference" / "registry-2015-10";
  for (const char* name : {"ABC-3xx.csv", "ABC-4xx.csv", "ABC-8xx.csv", "DEF-9xx.csv"}) {
    if (fs::exists(unpacked / name)) registries.push_back(unpacked / name);
  }
  // Counted per region text, so a failure names each region once with its number of ranges instead
  // of once per range.
  std::map<std::string, std::size_t> without_district;
  std::size_t ranges = 0;
  for (const fs::path& file : registries) {
    ReadNumberingRegistry(
        ReadFile(file),
        [&](const NumberRange& range) {
          ++ranges;
          const RangeRegion r = ResolveRangeRegion(range, list);
          // This comes before the return for unknown ranges, so that they are counted as well;
          // Байконур is one of them.
          if (r.district.empty()) ++without_district[r.region];
          if (!r.known) return;
          // The text after the first ", " is the more precise part and " * " separates subjects:
          // "г. Москва * Московская область, г. Химки" is cut to "г. Москва * Московская область"
          // and then to "г. Москва". Where a separator is absent, find gives npos and substr keeps
          // the whole text.
          const std::string subject = r.region.substr(0, r.region.find(", "));
          const std::string first = subject.substr(0, subject.find(" * "));
          EXPECT_TRUE(subject == "Российская Федерация" || FindSubject(first) != nullptr)
              << file << ":" << range.line << ": " << r.region;
        },
        [](const LineIssue&) {});
  }
  // Without this, registries that yield no ranges would pass, as the checks above run once per
  // range. The 2015 files are optional, so the 2026 file has to exceed the bound alone.
  EXPECT_GT(ranges, 16000u);
  for (const auto& [region, count] : without_district) {
    EXPECT_TRUE(region == "Российская Федерация" || region == "г. Байконур")
        << count << " ranges of \"" << region << "\" have no district";
  }
}

}  // namespace
}  // namespace refdata
