// The small reference database the window tests search, written with the Jet writer.
#pragma once

#include <string>

namespace e2e {

// Table1 and Table2 with the rows the tests expect (see fixture_db.cpp). Without
// `with_city_code`, Table1 lacks the column Код_города.
void WriteFixtureDatabase(const std::string& utf8_path, bool with_city_code = true);

// Table1 as above and a Table2 of `rows` generated ranges: row i has district "ЦФО", operator
// "МТС" (even i) or "Билайн" (odd i), region "Р<i>", DEF code 900 and the numbers i to i.
void WriteManyRangesDatabase(const std::string& utf8_path, int rows);

// Days since 1899-12-30 for a calendar date.
double JetDate(int year, int month, int day);

}  // namespace e2e
