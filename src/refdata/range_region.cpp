#include "refdata/range_region.h"

#include <algorithm>

#include "refdata/region_names.h"
#include "refdata/shared_code_towns.h"

namespace refdata {

namespace {

constexpr std::int32_t kFirstMobileCode = 900;

// The subjects the places' towns belong to, of `allowed` only when that is not empty;
// found only where every town that tells one tells the same. A town of a code shared by
// two subjects (or whose name the list files under both) gets the one it lies in.
std::vector<const Subject*> SubjectsOfTowns(const std::vector<std::string>& places,
                                            const std::vector<const Subject*>& allowed,
                                            const CityListSubjects& city_list) {
  std::vector<const Subject*> found;
  for (const std::string& place : places) {
    std::vector<const Subject*> of_town = city_list.OfTown(place);
    if (!allowed.empty()) {
      std::erase_if(of_town, [&](const Subject* s) {
        return std::find(allowed.begin(), allowed.end(), s) == allowed.end();
      });
      if (of_town.empty()) of_town = allowed;
    }
    if (of_town.size() > 1) {
      const Subject* lies_in = SubjectOfSharedCodeTown(place, of_town);
      of_town =
          lies_in != nullptr ? std::vector<const Subject*>{lies_in} : std::vector<const Subject*>{};
    }
    if (of_town.size() != 1) continue;
    if (!found.empty() && found.front() != of_town.front()) return {};
    found = of_town;
  }
  return found;
}

}  // namespace

RangeRegion ResolveRangeRegion(const NumberRange& range, const CityListSubjects& city_list) {
  const bool region_given = !range.region.empty() && range.region != "-";
  RegionReading reading = ReadRegionText(region_given ? range.region : range.territory);
  if (region_given && !range.territory.empty() && !reading.whole_country &&
      reading.subjects.size() != 1) {
    // The territory names the place where Регион names none, or one of the several it
    // names ("г. Москва и Московская область" of "Город Москва").
    const RegionReading territory = ReadRegionText(range.territory);
    const bool narrower =
        !territory.subjects.empty() && territory.subjects.size() < reading.subjects.size() &&
        std::all_of(territory.subjects.begin(), territory.subjects.end(), [&](const Subject* s) {
          return std::find(reading.subjects.begin(), reading.subjects.end(), s) !=
                 reading.subjects.end();
        });
    if (reading.subjects.empty()) {
      reading.subjects = territory.subjects;
      reading.whole_country = territory.whole_country;
    } else if (narrower) {
      reading.subjects = territory.subjects;
    }
  }
  if (reading.subjects.empty() && !reading.whole_country && !reading.places.empty()) {
    const std::vector<const Subject*> of_code = range.code < kFirstMobileCode
                                                    ? city_list.OfAreaCode(range.code)
                                                    : std::vector<const Subject*>{};
    reading.subjects = SubjectsOfTowns(reading.places, of_code, city_list);
    if (reading.subjects.empty()) reading.subjects = of_code;
  }
  RangeRegion out;
  out.known = reading.whole_country || !reading.subjects.empty();
  out.region = RegionColumnText(reading);
  if (!reading.subjects.empty()) out.district = reading.subjects.front()->district;
  return out;
}

}  // namespace refdata
