/*
 * Reduces a pasted text to its digits and splits them into DEF code and number, after refusing any
 * text with characters that do not belong to a written number.
 */
#include "lookup/pasted_number.h"

namespace lookup {

std::string DigitsOf(std::string_view text) {
  std::string digits;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') digits += ch;
  }
  return digits;
}

std::optional<MobileNumber> ParseMobileNumber(std::string_view text) {
  // Surrounding blanks and line ends come with copied text.
  const std::string_view kSpace = " \t\r\n";
  std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);

  bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  // A second "+" is refused here too, since only the leading one has been removed.
  for (char ch : text) {
    bool digit = ch >= '0' && ch <= '9';
    bool separator = ch == ' ' || ch == '-' || ch == '.' || ch == '(' || ch == ')';
    if (!digit && !separator) return std::nullopt;
  }
  std::string digits = DigitsOf(text);
  // After a plus only the country code 7 will do: "+89161234567" and the ten digits of
  // "+9161234567" both fail.
  if (digits.size() == 11 && (digits[0] == '7' || (digits[0] == '8' && !plus))) {
    digits.erase(0, 1);
  } else if (digits.size() != 10 || plus) {
    return std::nullopt;
  }
  return MobileNumber{digits.substr(0, 3), digits.substr(3)};
}

}  // namespace lookup
