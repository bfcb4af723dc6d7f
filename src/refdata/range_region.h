// The subject, district and Регион text of one range of the numbering registry.
#pragma once

#include <string>

#include "refdata/city_list_subjects.h"
#include "refdata/numbering_registry.h"

namespace refdata {

struct RangeRegion {
  bool known = false;    // a subject, or the whole country, was found
  std::string region;    // official names, then the registry's more precise text
  std::string district;  // of the first subject; empty for the whole country or unknown
};

// Reads the range's Регион (its Территория ГАР where Регион is "-", or names no subject);
// where that names only a town or district, the town's subject from the city list, or the
// subjects of the range's ABC code (codes below 900, which are geographic).
RangeRegion ResolveRangeRegion(const NumberRange& range, const CityListSubjects& city_list);

}  // namespace refdata
