/*
 * Checks the formatters against fixed input and text pairs, chosen mostly at the edges: rounding
 * that carries, signs on zero, the ends of the number ranges and byte order.
 */
#include "jet/value_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace jet {
namespace {

TEST(ValueFormatTest, DatesIncludingNegativeAndFarOnes) {
  struct Case {
    double days;
    const char* text;
  } cases[] = {
      {0, "1899-12-30 00:00:00"},
      {1, "1899-12-31 00:00:00"},
      {27293, "1974-09-21 00:00:00"},
      {36526.5, "2000-01-01 12:00:00"},
      {2.0 / 86400 - 1e-9, "1899-12-30 00:00:02"},  // rounded to the second
      {0.99999999, "1899-12-31 00:00:00"},          // rounding carries into the next day
      {-94.430034722, "1899-09-27 10:19:15"},       // whole part the day, |fraction| the time
      {-1.1, "1899-12-29 02:24:00"},
      {-23, "1899-12-07 00:00:00"},
      {-84533, "1668-07-20 00:00:00"},
      {60, "1900-02-28 00:00:00"},
      {61, "1900-03-01 00:00:00"},
      {2958465.999988426, "9999-12-31 23:59:59"},
      {2958465.99999999, "10000-01-01 00:00:00"},  // the last second rounds past the year
      {-693593.0, "0001-01-01 00:00:00"},
      {1e10, "1e+10"},
  };
  // The day count is streamed into the failure message to show which row of the table failed.
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(DateTime{c.days}), c.text) << c.days;
  // NaN is outside every range comparison, so this checks that it takes the day-count path.
  EXPECT_EQ(FormatDateTime(DateTime{std::numeric_limits<double>::quiet_NaN()}), "NaN");
}

TEST(ValueFormatTest, ExactMoneyAndDecimals) {
  // The table includes the smallest int64_t, whose magnitude exists only as an unsigned number,
  // and 1, which needs zeros put in front before the point can be placed.
  struct CurrencyCase {
    std::int64_t scaled;
    const char* text;
  } money[] = {
      {0, "0"},
      {35000, "3.5"},
      {-35000, "-3.5"},
      {10000, "1"},
      {1, "0.0001"},
      {-1, "-0.0001"},
      {123456789, "12345.6789"},
      {std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808"},
  };
  for (const auto& c : money) EXPECT_EQ(FormatCurrency(Currency{c.scaled}), c.text);

  Decimal minus_one{true, 18, 0, 0, 1};
  EXPECT_EQ(FormatDecimal(minus_one), "-1");
  // 12340 with scale 3 is 12.340, and the last zero is trimmed.
  Decimal scaled{false, 10, 3, 0, 12340};
  EXPECT_EQ(FormatDecimal(scaled), "12.34");
  Decimal small{true, 10, 5, 0, 5};
  EXPECT_EQ(FormatDecimal(small), "-0.00005");
  Decimal negative_zero{true, 18, 2, 0, 0};
  EXPECT_EQ(FormatDecimal(negative_zero), "0");
  // Both halves full give 2^128 - 1, the largest magnitude a Decimal can hold.
  Decimal big{false, 38, 0, 0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull};
  EXPECT_EQ(FormatDecimal(big), "340282366920938463463374607431768211455");
  // The low half is 0 here, so the digit loop must depend on both halves.
  Decimal two_pow_64{false, 38, 4, 1, 0};
  EXPECT_EQ(FormatDecimal(two_pow_64), "1844674407370955.1616");
}

TEST(ValueFormatTest, GuidHexAndFloats) {
  Guid g{{0x6A, 0x27, 0x39, 0x8E, 0xA8, 0xBC, 0xC4, 0x4A, 0x89, 0x1E, 0x49, 0x91, 0x1D, 0x84, 0x38,
          0xDD}};
  EXPECT_EQ(FormatGuid(g), "{8E39276A-BCA8-4AC4-891E-49911D8438DD}");
  EXPECT_EQ(FormatHex(Bytes{0x00, 0xAB, 0x7F}), "00ab7f");
  EXPECT_EQ(FormatHex(Bytes{}), "");
  EXPECT_EQ(FormatDouble(444.555), "444.555");
  EXPECT_EQ(FormatDouble(0.1 + 0.2), "0.30000000000000004");
  // Formatted as a float; widened to double first, it would print as 0.10000000149011612.
  EXPECT_EQ(FormatFloat(0.1f), "0.1");
  // Floating-point zero keeps its sign, unlike Decimal zero above.
  EXPECT_EQ(FormatDouble(-0.0), "-0");
  EXPECT_EQ(FormatDouble(1e300), "1e+300");
}

}  // namespace
}  // namespace jet
