#include "ui/win/digit_mask.h"

#include <gtest/gtest.h>

namespace ui {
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
  EXPECT_EQ(number.EraseForward(0, 0), 0u);  // Delete clears the one at the caret
  EXPECT_EQ(number.Displayed(), "+2+4567");
  EXPECT_EQ(number.EraseForward(4, 6), 4u);  // a selection is cleared as a whole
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

TEST(DigitMask, TypingATextTypesItsDigitsFromTheCaretOrOverTheSelection) {
  struct Case {
    const char* before;
    std::size_t start, end;
    const char* text;
    const char* after;
    std::size_t caret;
  } cases[] = {
      {"", 0, 0, "916", "916    ", 3},       {"", 2, 2, "(91) 6-x", "  916  ", 5},
      {"1234567", 1, 4, "0", "10  567", 2},   // the selection goes at the first digit
      {"1234567", 1, 4, "ab", "1234567", 1},  // no digits: the selection stays
      {"", 5, 5, "123", "     12", 7},        // no room past the last position
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DigitMask number(7);
    number.Assign(c.before);
    EXPECT_EQ(number.TypeDigitsOf(c.text, c.start, c.end), c.caret);
    EXPECT_EQ(number.Value(), c.after);
  }
}

TEST(DigitMask, FirstUnfilledIsWhereTypingShouldStart) {
  struct Case {
    const char* value;
    std::size_t first;
  } cases[] = {{"", 0}, {"9", 1}, {"91", 2}, {"916", 3}, {"+16", 0}, {"9+6", 1}};
  for (const Case& c : cases) {
    DigitMask def(3);
    def.Assign(c.value);
    EXPECT_EQ(def.FirstUnfilled(), c.first) << c.value;
  }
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
}  // namespace ui
