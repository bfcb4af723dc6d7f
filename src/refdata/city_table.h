// Table1, the codes of countries and cities, from the country and the city code lists.
#pragma once

#include <ostream>

#include "jet/writer.h"
#include "refdata/city_list_subjects.h"
#include "refdata/issue_tally.h"
#include "refdata/reference_database.h"

namespace refdata {

// Begins Table1 and writes each place of the lists once (countries first; a row equal to
// an earlier one is merged with it and counted), telling apart cities that share a name;
// its row counts go on `log`. Returns what the city list tells of subjects, by which
// Table2's ranges find their regions.
CityListSubjects WriteCityTable(const ReferenceSources& sources, jet::DatabaseWriter& writer,
                                IssueTally& issues, BuildSummary& summary, std::ostream& log);

}  // namespace refdata
