#include "ui/whole_number_typing.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

WholeNumberTyping::Split PastedNumberSplit() {
  return [](const std::string& digits) { return lookup::ParseMobileNumber(digits); };
}

// Types `keys` one by one from the first position of the empty DEF field, the caret moving
// as the run leaves it; returns what the fields hold and how many digits were refused.
struct Typed {
  NumberEntry entry;
  int refused = 0;
};
Typed TypeFromEmpty(const std::string& keys, const std::string& number_before = "       ") {
  WholeNumberTyping typing(PastedNumberSplit());
  Typed typed;
  typed.entry = {"   ", number_before, NumberField::kDef, 0};
  for (char key : keys) {
    NumberEntry next;
    switch (typing.Type(key, typed.entry, next)) {
      case WholeNumberTyping::Outcome::kFilled:
        typed.entry = next;
        break;
      case WholeNumberTyping::Outcome::kRefused:
        ++typed.refused;
        break;
      case WholeNumberTyping::Outcome::kNotARun:
        ADD_FAILURE() << "no run at " << key;
        break;
    }
  }
  return typed;
}

TEST(WholeNumberTyping, EndsAsTheSameDigitsPastedDo) {
  struct Case {
    const char* keys;
    const char* def;
    const char* number;
    NumberField focus;
    std::size_t caret;
    int refused;
  } cases[] = {
      {"9", "9  ", "       ", NumberField::kDef, 1, 0},
      {"916", "916", "       ", NumberField::kDef, 3, 0},
      {"9161", "916", "1      ", NumberField::kNumber, 1, 0},  // on into the number
      {"9161234567", "916", "1234567", NumberField::kNumber, 7, 0},
      {"89161234567", "916", "1234567", NumberField::kNumber, 7, 0},
      {"79161234567", "916", "1234567", NumberField::kNumber, 7, 0},
      {"88121234567", "812", "1234567", NumberField::kNumber, 7, 0},
      {"8916123456", "891", "6123456", NumberField::kNumber, 7, 0},    // ten digits so far
      {"891612345678", "916", "1234567", NumberField::kNumber, 7, 1},  // no room for a 12th
      {"91612345678", "916", "1234567", NumberField::kNumber, 7, 1},   // nor an 11th after 9
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Typed typed = TypeFromEmpty(c.keys);
    EXPECT_EQ(typed.entry.def, c.def);
    EXPECT_EQ(typed.entry.number, c.number);
    EXPECT_EQ(typed.entry.focus, c.focus);
    EXPECT_EQ(typed.entry.caret, c.caret);
    EXPECT_EQ(typed.refused, c.refused);
  }
}

TEST(WholeNumberTyping, TheNumberBeforeStaysUntilTheRunReachesIt) {
  EXPECT_EQ(TypeFromEmpty("91", "7654321").entry.number, "7654321");
  EXPECT_EQ(TypeFromEmpty("9161", "7654321").entry.number, "1      ");
}

TEST(WholeNumberTyping, OnlyADigitWhereTheRunLeftTheCaretGoesOn) {
  WholeNumberTyping typing(PastedNumberSplit());
  NumberEntry next;
  // Not the first position, or a DEF field that is not empty: the field types it itself.
  EXPECT_EQ(typing.Type('9', {"   ", "       ", NumberField::kDef, 1}, next),
            WholeNumberTyping::Outcome::kNotARun);
  EXPECT_EQ(typing.Type('9', {"1  ", "       ", NumberField::kDef, 0}, next),
            WholeNumberTyping::Outcome::kNotARun);
  EXPECT_EQ(typing.Type('9', {"   ", "       ", NumberField::kNumber, 0}, next),
            WholeNumberTyping::Outcome::kNotARun);

  ASSERT_EQ(typing.Type('9', {"   ", "       ", NumberField::kDef, 0}, next),
            WholeNumberTyping::Outcome::kFilled);
  NumberEntry moved = next;
  moved.caret = 0;  // an arrow key, a click
  EXPECT_EQ(typing.Type('1', moved, next), WholeNumberTyping::Outcome::kNotARun);
  // The run is over: the same place as before it ended starts nothing either.
  EXPECT_EQ(typing.Type('1', {"9  ", "       ", NumberField::kDef, 1}, next),
            WholeNumberTyping::Outcome::kNotARun);
}

}  // namespace
}  // namespace ui
