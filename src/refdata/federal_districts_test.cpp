/*
 * Checks the matching of region names to districts, first on chosen spellings and then on every
 * region that the real registries contain. The second test needs data files and is skipped when
 * none of them can be read.
 */
#include "refdata/federal_districts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "refdata/numbering_registry.h"

namespace refdata {
namespace {

TEST(FederalDistricts, RegistrySpellings) {
  struct Case {
    const char* region;
    const char* district;
  };
  // The cases vary abbreviations, word order, case and the joiners between subjects. In "г.
  // Норильск|Красноярский край" the first part is a city, so the district comes from the second.
  const Case cases[] = {
      {"г. Москва * Московская область", "Центральный"},
      {"Москва и Московская область", "Центральный"},
      {"Ростовская обл.", "Южный"},
      {"Республика Крым и г. Севастополь", "Южный"},
      {"Ханты - Мансийский - Югра АО", "Уральский"},
      {"Ханты-Мансийский автономный округ - Югра", "Уральский"},
      {"Республика Саха /Якутия/", "Дальневосточный"},
      {"Республика Удмуртская", "Приволжский"},
      {"Кемеровская область - Кузбасс область", "Сибирский"},
      {"Корякский округ|Камчатский край", "Дальневосточный"},
      {"г. Норильск|Красноярский край", "Сибирский"},
      {"Архангельская область * Ненецкий автономный округ", "Северо-Западный"},
      {"Республика Бурятия", "Дальневосточный"},  // moved from the Siberian district in 2018
      {"ЧЕЧЕНСКАЯ республика", "Северо-Кавказский"},
      {"Еврейская автономная обл.", "Дальневосточный"},
      {"г. Санкт-Петербург и Ленинградская область", "Северо-Западный"},
      {"Российская Федерация", ""},
  };
  for (const Case& c : cases) {
    const DistrictMatch m = FederalDistrictOf(c.region);
    // Checked apart from the district, because the whole country is known and still has an empty
    // one.
    EXPECT_TRUE(m.known) << c.region;
    EXPECT_EQ(m.district, c.district) << c.region;
  }
  // An abbreviation alone names no subject, and "Москва-Сити" must not pass for Москва by its
  // beginning.
  for (const char* unknown : {"", "Атлантида", "обл.", "г. Москва-Сити"}) {
    EXPECT_FALSE(FederalDistrictOf(unknown).known) << unknown;
  }
}

TEST(FederalDistricts, EveryRegionOfTheRealRegistriesIsKnown) {
  // A set, so a spelling repeated over many ranges is collected once.
  std::set<std::string> unknown;
  bool any = false;
  for (const char* name : {"def-9xx-2023-02.csv", "def-9xx-2020-11.csv"}) {
    std::ifstream in(std::filesystem::path(KALDORA_SHARED_DIR) / "data" / name,
                     std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)),
                            std::istreambuf_iterator<char>());
    // One readable file is enough to run the check; a missing one reads as empty bytes and adds no
    // ranges.
    any = any || !bytes.empty();
    ReadNumberingRegistry(
        bytes,
        [&](const NumberRange& r) {
          if (!FederalDistrictOf(r.region).known) unknown.insert(r.region);
        },
        [](const LineIssue&) {});
  }
  if (!any) GTEST_SKIP() << "shared data not present";
  // The message is evaluated only on failure, when the set has a first element to show.
  EXPECT_TRUE(unknown.empty()) << *unknown.begin();
}

}  // namespace
}  // namespace refdata
