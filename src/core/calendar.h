// Civil dates (proleptic Gregorian) and Jet's day count, which starts at 1899-12-30: the one
// conversion between days and dates of the core.
#pragma once

#include <cstdint>

namespace core {

// Jet's day count of 1970-01-01, from which the functions below count.
inline constexpr std::int64_t kJetDayOf1970 = 25569;

struct CivilDate {
  std::int64_t year = 1970;
  unsigned month = 1;  // 1-12
  unsigned day = 1;    // 1-31
};

// Days since 1970-01-01 to the civil date and back (Howard Hinnant's algorithms), for any
// count, negative ones too.
CivilDate CivilFromDays(std::int64_t days);
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day);

}  // namespace core
