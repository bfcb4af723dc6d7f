// Calendar parts of a Jet date-time (days since 1899-12-30; the fraction's absolute value is
// the time of day).
#pragma once

#include "jet/value.h"

namespace db {

struct DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
};

// Dates outside years 100..9999 are clamped to those ends rather than read as nonsense.
DateParts SplitDateTime(jet::DateTime value);

}  // namespace db
