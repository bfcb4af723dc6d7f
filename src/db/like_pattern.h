// A LIKE pattern compiled once and matched against many texts, with the Jet OLE DB provider's
// (ANSI-92) wildcards: % any run of characters, _ one character, # one digit 0-9, [list] one
// character of the list, [!list] one character not in it. A list holds characters and
// ascending ranges (a-z); "-" is literal first or last; %, _, #, [ are literal inside a list;
// "]" outside a list and "!" outside a list's start are literal; "[]" matches nothing (is
// dropped). Letters match without regard to case (jet::FoldCase).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "jet/database.h"

namespace db {

class LikePattern final : public jet::RowCursor::TextTest {
 public:
  // Throws PatternError for an unclosed "[" or a descending range.
  explicit LikePattern(std::string_view pattern);

  bool Matches(std::string_view text) const;
  // As Matches over the text a Jet 4 value stores (see jet::Jet4TextReader), read only as
  // far as the pattern needs, without decoding it into a string.
  bool MatchesJet4(const std::uint8_t* data, std::size_t length) const;
  // A scan's row test: the same two matches.
  bool PassesJet4(const std::uint8_t* data, std::size_t length) const override { return MatchesJet4(data, length); }
  bool Passes(std::string_view text) const override { return Matches(text); }
  // True for "%" (and "%%..."): every text matches.
  bool MatchesEverything() const { return shape_ == Shape::kAll; }
  // How many characters at the start of a text decide a match; npos when all of them may.
  std::size_t CharactersNeeded() const { return characters_needed_; }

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
  std::string folded_literal_;  // kPrefix, kExact
  std::vector<char32_t> folded_chars_;  // the same, one code point each
  // Each of them with one other code point that folds to it (itself when none does), for
  // comparing stored units at once; more_cases_ when a letter has more (σ: Σ and ς).
  std::vector<std::pair<char32_t, char32_t>> cased_chars_;
  bool more_cases_ = false;
  std::size_t characters_needed_ = std::string_view::npos;
  mutable std::vector<char32_t> scratch_;  // decoded text, reused across calls
};

}  // namespace db
