#include "db/date_parts.h"

#include <cmath>
#include <cstdint>

namespace db {
namespace {

// Howard Hinnant's civil-from-days, counting from 1970-01-01, for the days SplitDate lets
// through: from there on every count is positive and small, so unsigned 32-bit arithmetic
// does (divisions by constants then cost a multiplication).
void CivilFromDays(std::int32_t days, int& y, int& m, int& d) {
  const auto z = static_cast<std::uint32_t>(days + 719468);
  const std::uint32_t era = z / 146097;
  const std::uint32_t doe = z - era * 146097;
  const std::uint32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::uint32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::uint32_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// The day count clamped to what Jet stores: 1899-12-30 is day -25569 from 1970-01-01; years
// 100 and 9999 bound the range.
double ClampedDays(jet::DateTime value) {
  constexpr double kFirst = -657434;  // 0100-01-01
  constexpr double kLast = 2958465;   // 9999-12-31
  double days = value.days;
  if (!std::isfinite(days)) days = 0;
  if (days < kFirst) days = kFirst;
  if (days > kLast + 0.99999) days = kLast;
  return days;
}

}  // namespace

DateParts SplitDate(jet::DateTime value) {
  DateParts p;
  // Toward zero, as the whole-number part of a clamped count always fits.
  CivilFromDays(static_cast<std::int32_t>(ClampedDays(value)) - 25569, p.year, p.month, p.day);
  return p;
}

}  // namespace db
