// The small reference database the window tests search, written with the Jet writer.
#pragma once

#include <string>

namespace e2e {

// Table1 and Table2 with the rows the tests expect (see fixture_db.cpp). Without
// `with_city_code`, Table1 lacks the column Код_города.
void WriteFixtureDatabase(const std::string& utf8_path, bool with_city_code = true);

// Days since 1899-12-30 for a calendar date.
double JetDate(int year, int month, int day);

}  // namespace e2e
