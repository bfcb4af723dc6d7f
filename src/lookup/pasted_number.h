// Reads a Russian mobile number pasted in any common way of writing it, to fill the DEF
// code and the subscriber number at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lookup {

struct MobileNumber {
  std::string def;     // three digits
  std::string number;  // seven digits
};

// Accepts ten digits (DEF code and number), or eleven beginning with the country code 7 or
// the trunk prefix 8, written with any blanks, hyphens, dots and parentheses between the
// digits and an optional "+" in front ("+7 (916) 123-45-67", "8-916-1234567",
// "79161234567", "9161234567"). Any other text gives nothing.
std::optional<MobileNumber> ParseMobileNumber(std::string_view text);

// The decimal digits of `text` in order, everything else dropped.
std::string DigitsOf(std::string_view text);

}  // namespace lookup
