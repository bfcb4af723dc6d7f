// Calendar date of a Jet date-time (days since 1899-12-30; the fraction is the time of day).
#pragma once

#include "jet/value.h"

namespace db {

struct DateParts {
  int year = 1899, month = 12, day = 30;
};

// The day of `value`: the whole-number part of its count, toward zero. Dates outside years
// 100..9999 are clamped to those ends rather than read as nonsense.
DateParts SplitDate(jet::DateTime value);

}  // namespace db
