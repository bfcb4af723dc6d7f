// A whole number typed digit by digit into the empty DEF field of the operator window: the
// digits run on from the DEF code into the number, and once they make a whole number they are
// split as the same number pasted is, so "89161234567" ends as DEF 916 and number 1234567.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "lookup/pasted_number.h"

namespace ui {

enum class NumberField { kDef, kNumber };

// What the two fields read (one character per position, a blank for an unfilled one) and
// where the caret is.
struct NumberEntry {
  std::string def;
  std::string number;
  NumberField focus = NumberField::kDef;
  std::size_t caret = 0;

  bool operator==(const NumberEntry&) const = default;
};

class WholeNumberTyping {
 public:
  // Reads a whole number from its digits, as a pasted one is read.
  using Split = std::function<std::optional<lookup::MobileNumber>(const std::string& digits)>;
  explicit WholeNumberTyping(Split split) : split_(std::move(split)) {}

  enum class Outcome {
    kNotARun,  // the digit is typed into its field as usual
    kFilled,   // `next` is what the fields now hold
    kRefused,  // the run has no room for another digit
  };
  // A digit typed at a caret (no selection) with the fields as `now` holds them. A run starts
  // with a digit in the first position of an empty DEF field and goes on while each digit
  // comes where the one before left the caret, with nothing else changed in between.
  Outcome Type(char digit, const NumberEntry& now, NumberEntry& next);

 private:
  Split split_;
  std::string digits_;  // of the run so far; empty when there is none
  NumberEntry left_;    // what the run left in the fields
};

}  // namespace ui
