/*
 * Runs one number through its accepted spellings, then near misses that must give nothing at all
 * rather than a part of a number.
 */
#include "lookup/pasted_number.h"

#include <gtest/gtest.h>

namespace lookup {
namespace {

TEST(ParseMobileNumber, ReadsTheCommonWaysOfWritingANumber) {
  for (const char* text : {"+7 (916) 123-45-67", "8-916-1234567", "79161234567", "9161234567",
                           "8 (916) 123 45 67", " +79161234567\r\n", "916.123.45.67"}) {
    SCOPED_TRACE(text);
    auto parsed = ParseMobileNumber(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->def, "916");
    EXPECT_EQ(parsed->number, "1234567");
  }
}

TEST(ParseMobileNumber, RefusesWhatIsNotOneWholeNumber) {
  // Covers wrong lengths, a wrong first digit, a plus without the country code, letters, and a
  // plus between digits.
  for (const char* text : {"", "916", "123456789", "912345678901", "69161234567", "+89161234567",
                           "+9161234567", "tel 9161234567", "916-123-45-67 ext 2", "9+161234567"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseMobileNumber(text).has_value());
  }
}

}  // namespace
}  // namespace lookup
