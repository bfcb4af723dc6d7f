// Reads a telephone number pasted in any common way of writing it, to fill the DEF code and
// the subscriber number at once, or to say that it belongs to another country.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lookup {

struct MobileNumber {
  std::string def;     // three digits
  std::string number;  // seven digits
};

struct PastedNumber {
  enum class Kind {
    kNone,     // no whole number: the field takes the text's digits as typed
    kRussian,  // `number` holds it
    kForeign,  // `message` says whose it is
  };
  Kind kind = Kind::kNone;
  MobileNumber number;
  std::string message;  // for a box captioned kInputErrorCaption
};

// Accepts ten digits (DEF code and number), or eleven beginning with the country code 7 or
// the trunk prefix 8, written with blanks of any kind, hyphens and dashes, dots, slashes and
// parentheses between the digits and an optional "+" in front: "+7 (916) 123-45-67",
// "8-916-1234567", "8 916 123–45–67" with no-break spaces. A label may come first ("тел.",
// "т.", "моб.", "Тел:") and an extension after ("доб. 123", "вн. 12", "ext. 5", "#123"),
// which is dropped. A number written with another country's code ("+375 29 123-45-67",
// "00 380 ...", "8 10 998 ...") or in Kazakhstan's part of zone 7 ("+7 701 ...", "8 727 ...")
// is kForeign. Anything else is kNone.
PastedNumber ReadPastedNumber(std::string_view text);

// The kRussian case of ReadPastedNumber.
std::optional<MobileNumber> ParseMobileNumber(std::string_view text);

// The decimal digits of `text` in order, everything else dropped.
std::string DigitsOf(std::string_view text);

}  // namespace lookup
