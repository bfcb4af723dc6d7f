/*
 * Checks both conversions against known dates, then checks over a long range that a day count
 * survives the round trip.
 */
#include "core/calendar.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(CalendarTest, DaysAndDatesBothWays) {
  // Days -719529 and -719528 lie on either side of the start of year 0, where the calculation
  // works with negative eras.
  struct Case {
    std::int64_t days;
    CivilDate date;
  } cases[] = {
      {0, {1970, 1, 1}},         {-kJetDayOf1970, {1899, 12, 30}}, {11016, {2000, 2, 29}},
      {-719528, {0, 1, 1}},      {-719529, {-1, 12, 31}},          {2932896, {9999, 12, 31}},
      {-141427, {1582, 10, 15}},
  };
  for (const Case& c : cases) {
    const CivilDate date = CivilFromDays(c.days);
    EXPECT_EQ(date.year, c.date.year) << c.days;
    EXPECT_EQ(date.month, c.date.month) << c.days;
    EXPECT_EQ(date.day, c.date.day) << c.days;
    EXPECT_EQ(DaysFromCivil(c.date.year, c.date.month, c.date.day), c.days) << c.days;
  }
  // Steps of 997 days vary the month and day reached.
  for (std::int64_t days = -800000; days < 3000000; days += 997) {
    const CivilDate date = CivilFromDays(days);
    ASSERT_EQ(DaysFromCivil(date.year, date.month, date.day), days);
  }
}

}  // namespace
}  // namespace core
