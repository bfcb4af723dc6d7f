#include "lookup/digit_mask.h"

#include <gtest/gtest.h>

namespace lookup {
namespace {

TEST(DigitMask, StartsUnfilledShownAsPlusAndReadAsBlanks) {
  DigitMask def(3);
  EXPECT_EQ(def.Displayed(), "+++");
  EXPECT_EQ(def.Value(), "   ");
  EXPECT_TRUE(def.empty());
}

TEST(DigitMask, TypingFillsPositionsAndRejectsEverythingButDigits) {
  DigitMask def(3);
  std::size_t caret = def.Type('9', 0, 0);
  caret = def.Type('a', caret, caret);
  caret = def.Type(' ', caret, caret);
  caret = def.Type('+', caret, caret);
  EXPECT_EQ(caret, 1u);
  caret = def.Type('1', caret, caret);
  EXPECT_EQ(def.Value(), "91 ");
  caret = def.Type('6', caret, caret);
  EXPECT_EQ(caret, 3u);
  EXPECT_EQ(def.Type('7', caret, caret), 3u);  // no room past the last position
  EXPECT_EQ(def.Value(), "916");
}

TEST(DigitMask, ErasingMakesPositionsUnfilledWithoutShifting) {
  DigitMask number(7);
  number.Assign("1234567");
  EXPECT_EQ(number.EraseBackward(3, 3), 2u);  // Backspace clears the position before the caret
  EXPECT_EQ(number.Value(), "12 4567");
  EXPECT_EQ(number.EraseForward(0, 0), 0u);   // Delete clears the one at the caret
  EXPECT_EQ(number.Displayed(), "+2+4567");
  EXPECT_EQ(number.EraseForward(4, 6), 4u);   // a selection is cleared as a whole
  EXPECT_EQ(number.Value(), " 2 4  7");
  EXPECT_EQ(number.EraseBackward(0, 0), 0u);
  EXPECT_EQ(number.EraseForward(7, 7), 7u);
  EXPECT_EQ(number.Value(), " 2 4  7");
}

TEST(DigitMask, TypingOverASelectionClearsItFirst) {
  DigitMask number(7);
  number.Assign("1234567");
  EXPECT_EQ(number.Type('9', 1, 5), 2u);
  EXPECT_EQ(number.Value(), "19   67");
  number.Type('0', 6, 99);  // ends past the field are clamped
  EXPECT_EQ(number.Value(), "19   60");
}

TEST(DigitMask, AssignTakesDigitsPerPosition) {
  DigitMask def(3);
  def.Assign("+ 5");
  EXPECT_EQ(def.Value(), "  5");
  def.Assign("12");
  EXPECT_EQ(def.Value(), "12 ");
  def.Clear();
  EXPECT_TRUE(def.empty());
}

}  // namespace
}  // namespace lookup
