// Text compared without regard to case: the one case folding of the program, for names and
// for the texts a search compares, which also takes ё as е.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// Simple case folding for the scripts names are written in (Latin, Greek, Cyrillic,
// Armenian, full-width Latin), so "ГОРОД" and "город" fold alike: the one folding of the
// core, for names and for texts compared without regard to case. FoldCase(FoldCase(c)) is
// FoldCase(c).
char32_t FoldCase(char32_t code_point);

// The code points other than `folded` (a folded one) that FoldCase takes to it: "Σ" and "ς"
// for "σ", "Я" for "я", none for "1".
struct CaseVariants {
  char32_t code_points[3] = {};
  std::size_t count = 0;
};
CaseVariants OtherCasesOf(char32_t folded);

// UTF-8 texts compared code point by code point after FoldCase: <0, 0, >0 as `a` sorts
// before, equal to or after `b`. A malformed byte counts as one U+FFFD.
int CompareIgnoringCase(std::string_view a, std::string_view b);
// As Jet compares names.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// The folding of searched texts: FoldCase, and ё (either case) as е, since Russian writes
// "Орел" for "Орёл" as often as not. Names keep ё apart (two columns may differ by it).
// FoldForSearch(FoldForSearch(c)) is FoldForSearch(c).
char32_t FoldForSearch(char32_t code_point);
// The code points other than `folded` (folded by FoldForSearch) that FoldForSearch takes
// to it: "Е", "ё" and "Ё" for "е".
CaseVariants OtherSearchFormsOf(char32_t folded);
// The search-folded form of a UTF-8 text.
std::string FoldForSearchUtf8(std::string_view text);
// True when `text` begins with, or equals, `folded`, which must already be search-folded
// (FoldForSearchUtf8).
bool StartsWithFolded(std::string_view text, std::string_view folded_prefix);
bool EqualsFolded(std::string_view text, std::string_view folded);

// The folded form of a UTF-8 text (for keys of case-insensitive lookups).
std::string FoldCaseUtf8(std::string_view text);

}  // namespace core
