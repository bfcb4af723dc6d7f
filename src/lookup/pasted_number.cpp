#include "lookup/pasted_number.h"

#include <array>
#include <cstddef>
#include <string>

#include "core/case_folding.h"
#include "core/utf8.h"

namespace lookup {
namespace {

using Text = std::u32string;

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
// Of a text already folded (Plain).
bool IsLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 0x430 && c <= 0x44F); }

// The blanks, dashes and digit forms that copied text brings, as the plain ones.
char32_t Plain(char32_t c) {
  if (c == '\t' || c == '\r' || c == '\n' || c == 0xA0 || c == 0x202F ||
      (c >= 0x2000 && c <= 0x200A) || c == 0x205F || c == 0x3000) {
    return ' ';
  }
  if ((c >= 0x2010 && c <= 0x2015) || c == 0x2212 || c == 0xFE63 || c == 0xFF0D) return '-';
  if (c >= 0xFF10 && c <= 0xFF19) return c - 0xFF10 + '0';
  if (c == 0xFF0B) return '+';
  if (c == 0xFF08) return '(';
  if (c == 0xFF09) return ')';
  return core::FoldForSearch(c);
}

Text Decoded(std::string_view utf8) {
  Text text;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t c = Plain(core::NextUtf8(utf8, pos));
    if (c != 0x200B && c != 0x2060 && c != 0xFEFF) text += c;  // zero-width space, word joiner, BOM
  }
  return text;
}

void TrimSpaces(Text& t) {
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  while (!t.empty() && t.back() == ' ') t.pop_back();
}

bool StartsWithWord(const Text& t, std::size_t at, const Text& word) {
  if (t.compare(at, word.size(), word) != 0) return false;
  const std::size_t end = at + word.size();
  return end == t.size() || !IsLetter(t[end]);
}

// Words that name a number before it, longest first where one begins another.
const std::array<Text, 13> kLabels = {U"телефон", U"тел", U"мобильный", U"моб",    U"сотовый",
                                      U"сот",     U"т",   U"факс",      U"mobile", U"mob",
                                      U"phone",   U"tel", U"ph"};
// Words that begin an extension after it.
const std::array<Text, 6> kExtensions = {U"добавочный", U"доб", U"вн", U"ext", U"extension", U"x"};

// Drops labels ("Моб. тел.:", "Тел./факс:") and the punctuation after them.
void DropLabels(Text& t) {
  for (bool found = true; found;) {
    found = false;
    for (const Text& label : kLabels) {
      if (!StartsWithWord(t, 0, label)) continue;
      std::size_t end = label.size();
      while (end < t.size() && (t[end] == '.' || t[end] == ':' || t[end] == ' ' || t[end] == '/'))
        ++end;
      t.erase(0, end);
      found = true;
      break;
    }
  }
}

// Drops an extension and what follows it, when only its digits and punctuation follow.
void DropExtension(Text& t) {
  for (std::size_t at = 1; at < t.size(); ++at) {
    std::size_t end = 0;
    if (t[at] == '#') {
      end = at + 1;
    } else if (!IsLetter(t[at - 1])) {
      for (const Text& word : kExtensions) {
        if (StartsWithWord(t, at, word)) {
          end = at + word.size();
          break;
        }
      }
    }
    if (end == 0) continue;
    bool digits = false;
    for (std::size_t k = end; k < t.size(); ++k) {
      const char32_t c = t[k];
      if (IsDigit(c)) {
        digits = true;
      } else if (c != '.' && c != ':' && c != ' ' && c != ')' && c != '-') {
        return;
      }
    }
    if (!digits) return;
    t.erase(at);
    while (!t.empty() &&
           (t.back() == ' ' || t.back() == ',' || t.back() == ';' || t.back() == '(')) {
      t.pop_back();
    }
    return;
  }
}

struct Country {
  std::string_view code;
  std::string_view name;
};
constexpr Country kCountries[] = {
    {"375", "Беларусь"},    {"380", "Украина"},  {"998", "Узбекистан"},    {"374", "Армения"},
    {"994", "Азербайджан"}, {"995", "Грузия"},   {"996", "Киргизия"},      {"992", "Таджикистан"},
    {"993", "Туркмения"},   {"373", "Молдавия"}, {"370", "Литва"},         {"371", "Латвия"},
    {"372", "Эстония"},     {"976", "Монголия"}, {"90", "Турция"},         {"86", "Китай"},
    {"49", "Германия"},     {"48", "Польша"},    {"44", "Великобритания"}, {"1", "США или Канада"},
};

PastedNumber Foreign(std::string_view name, std::string_view code) {
  PastedNumber out;
  out.kind = PastedNumber::Kind::kForeign;
  out.message = "Номер принадлежит другой стране";
  if (!name.empty()) out.message += " (" + std::string(name) + ", +" + std::string(code) + ")";
  out.message += ".\nОкно ищет операторов только российских номеров.";
  return out;
}

// `digits` after an international prefix: the country code first.
PastedNumber International(const std::string& digits) {
  if (digits.size() < 8 || digits.size() > 15) return {};
  if (digits[0] != '7') {
    for (const Country& c : kCountries) {
      if (digits.compare(0, c.code.size(), c.code) == 0) return Foreign(c.name, c.code);
    }
    return Foreign({}, {});
  }
  if (digits.size() != 11) return {};
  PastedNumber out;
  out.kind = PastedNumber::Kind::kRussian;
  out.number = {digits.substr(1, 3), digits.substr(4)};
  return out;
}

}  // namespace

std::string DigitsOf(std::string_view text) {
  std::string digits;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') digits += ch;
  }
  return digits;
}

PastedNumber ReadPastedNumber(std::string_view utf8) {
  Text t = Decoded(utf8);
  TrimSpaces(t);
  DropLabels(t);
  DropExtension(t);
  TrimSpaces(t);

  const bool plus = !t.empty() && t.front() == '+';
  if (plus) t.erase(0, 1);
  std::string digits;
  for (const char32_t c : t) {
    if (IsDigit(c)) {
      digits += static_cast<char>(c);
    } else if (c != ' ' && c != '-' && c != '.' && c != '(' && c != ')' && c != '/') {
      return {};
    }
  }
  if (digits.empty() || (!IsDigit(t.front()) && t.front() != '(')) return {};

  // "+916...", "+8 916...": a Russian number miswritten, not one of +91 or +89.
  if (plus && (digits.size() == 10 || (digits.size() == 11 && digits[0] == '8'))) return {};
  PastedNumber out;
  if (plus) {
    out = International(digits);
  } else if (digits.size() > 11 && digits.compare(0, 2, "00") == 0) {
    out = International(digits.substr(2));
  } else if (digits.size() > 12 && digits.compare(0, 3, "810") == 0) {
    out = International(digits.substr(3));
  } else if (digits.size() == 11 && (digits[0] == '7' || digits[0] == '8')) {
    std::string zone7 = digits;
    zone7[0] = '7';  // the trunk prefix 8 stands for the zone
    out = International(zone7);
  } else if (digits.size() == 10) {
    out.kind = PastedNumber::Kind::kRussian;
    out.number = {digits.substr(0, 3), digits.substr(3)};
    return out;  // no zone written: taken as Russian whatever it begins with
  }
  // Zone 7 is shared: its numbers beginning with 6 and 7 are Kazakhstan's.
  if (out.kind == PastedNumber::Kind::kRussian &&
      (out.number.def[0] == '6' || out.number.def[0] == '7')) {
    return Foreign("Казахстан", "7");
  }
  return out;
}

std::optional<MobileNumber> ParseMobileNumber(std::string_view text) {
  PastedNumber pasted = ReadPastedNumber(text);
  if (pasted.kind != PastedNumber::Kind::kRussian) return std::nullopt;
  return std::move(pasted.number);
}

}  // namespace lookup
