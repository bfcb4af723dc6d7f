// Text as Jet stores it, turned into UTF-8, and Jet's case-insensitive name comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace jet {

// UCS-2 little-endian (UTF-16 pairs are joined; a lone surrogate becomes U+FFFD). An odd
// last byte is ignored.
void AppendUcs2AsUtf8(std::string& out, const std::uint8_t* data, std::size_t length);

// Jet 4 text: UCS-2, or the compressed form that starts with FF FE (one byte per
// character U+0001-U+00FF, a 00 byte switching between that and two-byte units).
std::string DecodeJet4Text(const std::uint8_t* data, std::size_t length);
inline bool IsCompressedJet4Text(const std::uint8_t* data, std::size_t length) {
  return length >= 2 && data[0] == 0xFF && data[1] == 0xFE;
}
// The same into `out` (replacing what it held, keeping its buffer).
void DecodeJet4TextInto(std::string& out, const std::uint8_t* data, std::size_t length);
// Jet 3 text in a single-byte code page (1252 when `code_page` has no table here).
// Bytes the code page leaves undefined: 0x80-0x9F become the C1 control of the same
// value (as Windows converts them), others U+FFFD.
std::string DecodeCodePageText(const std::uint8_t* data, std::size_t length,
                               std::uint16_t code_page);
void DecodeCodePageTextInto(std::string& out, const std::uint8_t* data, std::size_t length,
                            std::uint16_t code_page);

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

}  // namespace jet
