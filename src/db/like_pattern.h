// A LIKE pattern compiled once and matched against many texts, with the Jet OLE DB provider's
// (ANSI-92) wildcards: % any run of characters, _ one character, # one digit 0-9, [list] one
// character of the list, [!list] one character not in it. A list holds characters and
// ascending ranges (a-z); "-" is literal first or last; %, _, #, [ are literal inside a list;
// "]" outside a list and "!" outside a list's start are literal; "[]" matches nothing (is
// dropped). Letters match without regard to case, and ё as е (core::FoldForSearch).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class LikePattern final {
 public:
  // Throws PatternError for an unclosed "[" or a descending range.
  explicit LikePattern(std::string_view pattern);

  bool Matches(std::string_view text) const;
  // For a pattern of the form 'text%': each character of its text as the code points that
  // match it, the folded one first (see jet::StoredPrefix); empty for any other pattern.
  std::vector<std::array<char32_t, 4>> PrefixCharacters() const;
  // True for "%" (and "%%..."): every text matches.
  bool MatchesEverything() const { return shape_ == Shape::kAll; }

 private:
  enum class Op { kLiteral, kAnyOne, kAnyRun, kDigit, kClass };
  struct Element {
    Op op;
    char32_t c = 0;     // kLiteral: the folded character
    int class_id = -1;  // kClass
  };
  struct CharClass {
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;
    bool Contains(char32_t folded) const;
  };
  enum class Shape { kGeneral, kAll, kPrefix, kExact };

  bool MatchGeneral(std::string_view text) const;
  bool MatchFolded(const std::vector<char32_t>& folded) const;

  std::vector<Element> elements_;
  std::vector<CharClass> classes_;
  Shape shape_ = Shape::kGeneral;
  std::string folded_literal_;             // kPrefix, kExact
  mutable std::vector<char32_t> scratch_;  // decoded text, reused across calls
};

}  // namespace db
