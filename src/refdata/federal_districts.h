// The federal district of a subject of the Russian Federation, from a region name as the
// numbering registry writes it.
#pragma once

#include <string>
#include <string_view>

namespace refdata {

struct DistrictMatch {
  bool known = false;     // false: no part of the name is a subject we know
  std::string district;   // e.g. "Центральный"; empty when unknown or for the whole country
};

// Names are matched without regard to case, ё/е, punctuation, word order or the usual
// abbreviations ("обл.", "АО", "г.", "Респ."), so "Ханты - Мансийский - Югра АО" and
// "Ханты-Мансийский автономный округ - Югра" are the same subject. A name that joins
// several subjects with " * ", "|" or " и " takes the district of the first one known.
// "Российская Федерация" (numbers valid across the country) is known, with no district.
DistrictMatch FederalDistrictOf(std::string_view region);

}  // namespace refdata
