// Cities of one name in several subjects ("Октябрьский" in four): each carries its subject
// after the name, so a list of them tells which is where, while a search by the name's
// beginning still finds them all.
#pragma once

#include <vector>

#include "refdata/code_lists.h"

namespace refdata {

// Renames, among the city list's places, each city whose name (apart from case and ё) is
// shared by cities of different subjects: "Октябрьский (Республика Башкортостан)". A name
// that is unique, or shared only within one subject, stays as it is; so does a region's own
// row.
void TellSharedCityNamesApart(std::vector<PlaceCode>& places);

}  // namespace refdata
