/*
 * Lays out a run of digits typed from an empty DEF field over both fields and places the caret.
 * Type first decides whether the digit extends the run, then fills `next`, either as the split
 * reads the digits or by cutting them after the third. The caller must put `next` into the fields,
 * because the following digit is accepted only if they still match it.
 */
#include "ui/whole_number_typing.h"

namespace ui {
namespace {

constexpr std::size_t kDefDigits = 3;
constexpr std::size_t kNumberDigits = 7;
// From ten digits on, the run may be a whole number (DEF code and number, with or without
// the country code or trunk prefix).
constexpr std::size_t kWholeNumberDigits = kDefDigits + kNumberDigits;

std::string Padded(std::string digits, std::size_t positions) {
  digits.resize(positions, ' ');
  return digits;
}

}  // namespace

WholeNumberTyping::Outcome WholeNumberTyping::Type(char digit, const NumberEntry& now,
                                                   NumberEntry& next) {
  std::string digits;
  if (!digits_.empty() && now == left_) {
    digits = digits_ + digit;
  } else if (now.focus == NumberField::kDef && now.caret == 0 &&
             now.def == std::string(kDefDigits, ' ')) {
    digits = std::string(1, digit);
  } else {
    digits_.clear();
    return Outcome::kNotARun;
  }

  std::optional<lookup::MobileNumber> whole;
  // Tried again at each digit from the tenth on: 8916123456 is cut as 891 and 6123456, then one
  // more 7 makes it split as 916 and 1234567.
  if (digits.size() >= kWholeNumberDigits) whole = split_(digits);
  if (whole) {
    next.def = Padded(whole->def, kDefDigits);
    next.number = Padded(whole->number, kNumberDigits);
    next.focus = NumberField::kNumber;
    next.caret = kNumberDigits;
  } else if (digits.size() <= kWholeNumberDigits) {
    next.def = Padded(digits.substr(0, kDefDigits), kDefDigits);
    if (digits.size() > kDefDigits) {
      next.number = Padded(digits.substr(kDefDigits), kNumberDigits);
      next.focus = NumberField::kNumber;
      next.caret = digits.size() - kDefDigits;
    } else {
      next.number = now.number;
      next.focus = NumberField::kDef;
      next.caret = digits.size();
    }
  } else {
    // The stored digits and `next` are left alone, so the run is still open after a refused digit.
    return Outcome::kRefused;
  }
  digits_ = std::move(digits);
  left_ = next;
  return Outcome::kFilled;
}

}  // namespace ui
