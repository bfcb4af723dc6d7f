// The mobile operator lookup: DEF code and/or subscriber number, narrowed by operator and
// region prefixes, over Table2.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "db/query.h"

namespace lookup {

inline constexpr char kInputErrorCaption[] = "Ошибка ввода";
inline constexpr char kBadDefText[] = "Неправильно набран DEF код";
inline constexpr char kBadNumberText[] = "Неправильно набран номер";

// What the fields read. `def` and `number` are the masked fields' values: one character per
// position (3 and 7), a blank for an unfilled position.
struct OperatorCriteria {
  std::string def = "   ";
  std::string number = "       ";
  std::string operator_name;  // Оператор prefix
  std::string region;         // Регион prefix
};

// Which conditions the query carries, by which number fields are filled.
enum class OperatorCase {
  kNamesOnly,     // neither: operator and region only
  kDefAndNumber,  // both: DEF and range
  kDefOnly,
  kNumberOnly,
};

// A masked field is empty when it holds blanks only.
OperatorCase ChooseOperatorCase(std::string_view def, std::string_view number);

// A masked value converts when, after any leading blanks, it is decimal digits only (at least
// one); a blank between or after the digits, or any other character, fails.
std::optional<std::int64_t> ConvertMaskedNumber(std::string_view value);

// A message the window shows (no owner, no icon, one OK button) instead of searching.
struct InputError {
  const char* text;  // kBadDefText or kBadNumberText
  const char* caption = kInputErrorCaption;
};

// Gives the query the Table2 field objects and the handler that fills Numer and Data, with
// `format_date` writing Data's date (the window: the user's short date; the tool: YYYY-MM-DD).
// Call once when the window is made; the query keeps these fields.
using DateFormatter = std::function<std::string(int year, int month, int day)>;
void SetUpOperatorQuery(db::Query& query, DateFormatter format_date);

// Everything SearchOperators does but the opening: on success the query is closed, with
// its text written and its parameters bound.
std::optional<InputError> ComposeOperatorSearch(db::Query& query, const OperatorCriteria& criteria);

// Closes the query and clears its text; converts the numbers of the case (DEF first: when
// both are malformed only the DEF error is returned); on a failure returns the message and
// leaves the query closed with an empty text. Otherwise writes the text (the common five
// lines, then the DEF line and/or the two range lines), binds nom1, nom2, def, operator,
// region and okryg in that order and opens it; opening errors propagate.
inline std::optional<InputError> SearchOperators(db::Query& query,
                                                 const OperatorCriteria& criteria) {
  auto error = ComposeOperatorSearch(query, criteria);
  if (!error) query.Open();
  return error;
}

}  // namespace lookup
