/*
 * Goes over the list twice: the first pass gathers, for each folded city name, the set of subjects
 * its cities lie in, and the second appends the subject where that set has two or more. The passes
 * cannot be merged, as a city met early may share its name with one met later.
 */
#include "refdata/shared_city_names.h"

#include <map>
#include <set>
#include <string>

#include "refdata/region_names.h"
#include "refdata/shared_code_towns.h"

namespace refdata {

namespace {

// The subject the city lies in, by its official name; the region text as written where it
// names none.
std::string SubjectOfCity(const PlaceCode& place) {
  RegionReading reading = ReadRegionText(place.region);
  if (reading.subjects.size() > 1) {
    if (const Subject* s = SubjectOfSharedCodeTown(place.city, reading.subjects)) {
      reading.subjects = {s};
    }
  }
  if (reading.subjects.empty()) return place.region;
  // Places are dropped so that the text names the subject and not a town inside it.
  reading.places.clear();
  return RegionColumnText(reading);
}

bool IsRegionRow(const PlaceCode& place) {
  return place.city.empty() || place.city == place.region;
}

}  // namespace

void TellSharedCityNamesApart(std::vector<PlaceCode>& places) {
  std::map<std::u32string, std::set<std::string>> subjects_of_name;
  for (const PlaceCode& place : places) {
    if (!IsRegionRow(place)) subjects_of_name[FoldedName(place.city)].insert(SubjectOfCity(place));
  }
  for (PlaceCode& place : places) {
    if (IsRegionRow(place) || subjects_of_name[FoldedName(place.city)].size() < 2) continue;
    place.city += " (" + SubjectOfCity(place) + ")";
  }
}

}  // namespace refdata
