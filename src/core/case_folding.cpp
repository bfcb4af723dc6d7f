/*
 * Folds letters to one case and compares, searches and rewrites UTF-8 text by the folded code
 * points. FoldCase is the base for everything else; the search forms add that ё counts as е. The
 * matching functions fold only the text, so their second argument must already be folded for
 * search. OtherCasesOf and OtherSearchFormsOf go the opposite way, from a folded letter to the
 * characters that fold to it.
 */
#include "core/case_folding.h"

#include "core/utf8.h"

namespace core {

char32_t FoldCase(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A pairs upper/lower as even/odd, except in two runs shifted by one.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    // Without this line the even rule below would turn U+0130 into U+0131 and U+0138 into U+0139.
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (c == 0x178) return 0xFF;
    return (c & 1) ? c : c + 1;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
  if (c >= 0x388 && c <= 0x38A) return c + 0x25;
  if (c == 0x386) return 0x3AC;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 0x3F;
  // Final sigma folds to the ordinary one, so the two compare equal.
  if (c == 0x3C2) return 0x3C3;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0x460 && c <= 0x4BF) return (c & 1) ? c : c + 1;
  if (c == 0x4C0) return 0x4CF;
  // Here the upper case is odd, the reverse of the ranges around it: U+04C1 folds to U+04C2.
  if (c >= 0x4C1 && c <= 0x4CE) return (c & 1) ? c + 1 : c;
  if (c >= 0x4D0 && c <= 0x52F) return (c & 1) ? c : c + 1;
  if (c >= 0x531 && c <= 0x556) return c + 0x30;
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;
  return c;
}

CaseVariants OtherCasesOf(char32_t folded) {
  // Each of FoldCase's steps back from a folded letter; a candidate counts if it folds to it.
  static constexpr char32_t kSteps[] = {0x20, 0x50, 0x30, 0x25, 0x26, 0x40, 0x3F, 0x0F, 0x01};
  CaseVariants variants;
  const auto consider = [&](char32_t c) {
    if (c != folded && FoldCase(c) == folded) variants.code_points[variants.count++] = c;
  };
  // U+03C3 gets two variants: U+03A3 by step 0x20 and U+03C2 by step 0x01.
  for (const char32_t step : kSteps) {
    if (folded >= step) consider(folded - step);
  }
  // This upper case lies above its lower case, so no step back can reach it.
  if (folded == 0xFF) consider(0x178);
  return variants;
}

int CompareIgnoringCase(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[j]);
    char32_t fa = 0;
    char32_t fb = 0;
    if (ca < 0x80 && cb < 0x80) {  // the common case, without decoding
      fa = FoldCase(ca);
      fb = FoldCase(cb);
      ++i;
      ++j;
    } else {
      fa = FoldCase(NextUtf8(a, i));
      fb = FoldCase(NextUtf8(b, j));
    }
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  // All compared characters agreed, so the shorter text sorts first: "ab" against "ABC" gives -1.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return CompareIgnoringCase(a, b) == 0;
}

char32_t FoldForSearch(char32_t c) {
  c = FoldCase(c);
  return c == 0x451 ? 0x435 : c;  // ё as е
}

CaseVariants OtherSearchFormsOf(char32_t folded) {
  CaseVariants variants = OtherCasesOf(folded);
  // With U+0415 from OtherCasesOf, е has three other forms.
  if (folded == 0x435) {
    variants.code_points[variants.count++] = 0x451;
    variants.code_points[variants.count++] = 0x401;
  }
  return variants;
}

std::string FoldForSearchUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) AppendUtf8(out, FoldForSearch(NextUtf8(text, i)));
  return out;
}

namespace {

// How far `text` and the search-folded `folded` agree: the ends reached in each.
void MatchFolded(std::string_view text, std::size_t& i, std::string_view folded, std::size_t& j) {
  while (i < text.size() && j < folded.size()) {
    const auto ct = static_cast<unsigned char>(text[i]);
    const auto cf = static_cast<unsigned char>(folded[j]);
    if (ct < 0x80 && cf < 0x80) {  // the common case, without decoding
      // FoldCase is enough here, as the ё rule never touches ASCII.
      if (FoldCase(ct) != cf) return;
      ++i;
      ++j;
      continue;
    }
    const std::size_t i0 = i;
    const std::size_t j0 = j;
    if (FoldForSearch(NextUtf8(text, i)) != NextUtf8(folded, j)) {
      // Both ends go back to before the differing characters. Otherwise a mismatch in the last
      // character would leave j at the end, and StartsWithFolded would report a match.
      i = i0;
      j = j0;
      return;
    }
  }
}

}  // namespace

bool StartsWithFolded(std::string_view text, std::string_view folded_prefix) {
  std::size_t i = 0;
  std::size_t j = 0;
  MatchFolded(text, i, folded_prefix, j);
  // An empty prefix matches every text.
  return j == folded_prefix.size();
}

bool EqualsFolded(std::string_view text, std::string_view folded) {
  std::size_t i = 0;
  std::size_t j = 0;
  MatchFolded(text, i, folded, j);
  // Both ends count: "abc" against "ab" stops with i at 2 of 3.
  return i == text.size() && j == folded.size();
}

// Keeps ё apart from е, unlike FoldForSearchUtf8, so its result is not a fit argument for the
// matching functions above when the text has ё.
std::string FoldCaseUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) AppendUtf8(out, FoldCase(NextUtf8(text, i)));
  return out;
}

}  // namespace core
