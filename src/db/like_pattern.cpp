/*
 * Compiles a LIKE pattern into elements and matches texts against them. The constructor decodes
 * UTF-8 to code points, so a wildcard stands for a whole character, and then picks a shape. Simple
 * shapes are tested directly on the text; the rest go through MatchGeneral, which folds the text
 * and walks the elements. Literals are folded when compiled and texts when matched, so both must
 * use the same folding.
 */
#include "db/like_pattern.h"

#include "core/case_folding.h"
#include "core/utf8.h"
#include "db/query_error.h"

namespace db {
namespace {

using core::FoldForSearch;

[[noreturn]] void Fail(std::string_view pattern, const char* what) {
  throw PatternError("Неверный шаблон LIKE \"" + std::string(pattern) + "\": " + what);
}

}  // namespace

LikePattern::LikePattern(std::string_view pattern) {
  std::vector<char32_t> chars;
  for (std::size_t pos = 0; pos < pattern.size();) chars.push_back(core::NextUtf8(pattern, pos));

  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    if (c == '%') {
      // A run of % collapses to one element, so "%%" still gets the kAll shape and "ab%%" the
      // kPrefix one.
      if (elements_.empty() || elements_.back().op != Op::kAnyRun)
        elements_.push_back({Op::kAnyRun});
    } else if (c == '_') {
      elements_.push_back({Op::kAnyOne});
    } else if (c == '#') {
      elements_.push_back({Op::kDigit});
    } else if (c == '[') {
      std::size_t j = i + 1;
      CharClass cls;
      if (j < chars.size() && chars[j] == '!') {
        cls.negated = true;
        ++j;
      }
      const std::size_t first = j;
      while (j < chars.size() && chars[j] != ']') ++j;
      if (j >= chars.size()) Fail(pattern, "нет закрывающей скобки ]");
      const std::size_t end = j;
      for (std::size_t k = first; k < end; ++k) {
        // A dash makes a range only between two characters: "a-cx" gives a..c and x, while "a-"
        // gives two single characters. Bounds are kept as written, unfolded.
        const bool range = chars[k + 0] != '-' && k + 2 < end && chars[k + 1] == '-';
        if (range) {
          if (chars[k + 2] < chars[k])
            Fail(pattern, "диапазон в скобках должен идти по возрастанию");
          cls.ranges.push_back({chars[k], chars[k + 2]});
          k += 2;
        } else {
          cls.ranges.push_back({chars[k], chars[k]});
        }
      }
      i = end;
      // The empty negated list "[!]" is kept: with nothing listed, it takes any one character.
      if (cls.ranges.empty() && !cls.negated) continue;  // "[]" stands for nothing
      elements_.push_back({Op::kClass, 0, static_cast<int>(classes_.size())});
      classes_.push_back(std::move(cls));
    } else {
      elements_.push_back({Op::kLiteral, FoldForSearch(c)});
    }
  }

  // Shapes the lookups use all the time take a path without decoding.
  std::size_t literals = 0;
  while (literals < elements_.size() && elements_[literals].op == Op::kLiteral) ++literals;
  const auto literal_text = [&] {
    for (std::size_t k = 0; k < literals; ++k) {
      const char32_t c = elements_[k].c;
      core::AppendUtf8(folded_literal_, c);
    }
  };
  // Must come before the prefix test, which a lone % would also pass, with an empty literal. An
  // empty pattern has no elements and becomes kExact.
  if (elements_.size() == 1 && elements_[0].op == Op::kAnyRun) {
    shape_ = Shape::kAll;
  } else if (literals == elements_.size()) {
    shape_ = Shape::kExact;
    literal_text();
  } else if (literals + 1 == elements_.size() && elements_.back().op == Op::kAnyRun) {
    shape_ = Shape::kPrefix;
    literal_text();
  }
}

bool LikePattern::CharClass::Contains(char32_t folded) const {
  const auto listed = [&](char32_t c) {
    for (const auto& [low, high] : ranges) {
      if (c >= low && c <= high) return true;
    }
    return false;
  };
  // The ranges hold characters as written, so the other forms of the folded one are tried too:
  // "[ё]" accepts Е, folded to е, through the form ё. Negation is applied once, after all forms;
  // otherwise "[!ё]" would let е in.
  bool found = listed(folded);
  const core::CaseVariants others = core::OtherSearchFormsOf(folded);
  for (std::size_t k = 0; !found && k < others.count; ++k) found = listed(others.code_points[k]);
  return found != negated;
}

std::vector<std::array<char32_t, 4>> LikePattern::PrefixCharacters() const {
  std::vector<std::array<char32_t, 4>> characters;
  if (shape_ != Shape::kPrefix) return characters;
  for (const Element& e : elements_) {
    if (e.op != Op::kLiteral) break;
    const core::CaseVariants others = core::OtherSearchFormsOf(e.c);
    std::array<char32_t, 4> forms;
    // Places without another form repeat the folded character, which adds no new match.
    forms.fill(e.c);
    for (std::size_t k = 0; k < others.count; ++k) forms[k + 1] = others.code_points[k];
    characters.push_back(forms);
  }
  return characters;
}

bool LikePattern::Matches(std::string_view text) const {
  switch (shape_) {
    case Shape::kAll:
      return true;
    case Shape::kPrefix:
      return core::StartsWithFolded(text, folded_literal_);
    case Shape::kExact:
      return core::EqualsFolded(text, folded_literal_);
    case Shape::kGeneral:
      break;
  }
  return MatchGeneral(text);
}

bool LikePattern::MatchGeneral(std::string_view text) const {
  // The buffer is shared by all calls on this object, so one pattern must not be matched on two
  // threads at once.
  scratch_.clear();
  for (std::size_t pos = 0; pos < text.size();)
    scratch_.push_back(FoldForSearch(core::NextUtf8(text, pos)));
  return MatchFolded(scratch_);
}

bool LikePattern::MatchFolded(const std::vector<char32_t>& s) const {
  // Greedy match that backs up to the last % on a mismatch: linear per % in practice.
  std::size_t si = 0;
  std::size_t pi = 0;
  std::size_t star_p = std::string::npos;
  std::size_t star_s = 0;
  const auto step = [&](const Element& e, char32_t c) {
    switch (e.op) {
      case Op::kLiteral:
        return e.c == c;
      case Op::kAnyOne:
        return true;
      case Op::kDigit:
        return c >= '0' && c <= '9';
      case Op::kClass:
        return classes_[e.class_id].Contains(c);
      case Op::kAnyRun:
        return false;
    }
    return false;
  };
  while (si < s.size()) {
    if (pi < elements_.size() && elements_[pi].op == Op::kAnyRun) {
      star_p = pi++;
      star_s = si;
    } else if (pi < elements_.size() && step(elements_[pi], s[si])) {
      ++pi;
      ++si;
    } else if (star_p != std::string::npos) {
      // The last % takes one more character and matching resumes after it. For "%ab" on "aab" the
      // b fails at index 1, so the run grows to one character and the retry from index 1 succeeds.
      pi = star_p + 1;
      si = ++star_s;
    } else {
      return false;
    }
  }
  while (pi < elements_.size() && elements_[pi].op == Op::kAnyRun) ++pi;
  // An element left over that is not a trailing % means the text was too short.
  return pi == elements_.size();
}

}  // namespace db
