#include "db/date_parts.h"

#include <cmath>
#include <cstdint>

#include "core/calendar.h"

namespace db {
namespace {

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
  // Toward zero, as the whole-number part of a clamped count always fits.
  const core::CivilDate date =
      core::CivilFromDays(static_cast<std::int64_t>(ClampedDays(value)) - core::kJetDayOf1970);
  return {static_cast<int>(date.year), static_cast<int>(date.month), static_cast<int>(date.day)};
}

}  // namespace db
