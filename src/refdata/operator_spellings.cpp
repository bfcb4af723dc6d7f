/*
 * Chooses one stored name per operator from the spellings seen under each INN. Count collects the
 * spellings and marks the result stale; the next NameOf calls Settle, which picks a spelling per
 * INN and then files it under the OperatorKey of all that INN's spellings. Ranges without an INN
 * are matched through that key. NameOf is const but may rebuild the mutable maps, so calls from
 * several threads need a lock outside.
 */
#include "refdata/operator_spellings.h"

#include <array>
#include <vector>

#include "refdata/region_names.h"

namespace refdata {

namespace {

// Legal forms, spelled out and short, as word sequences of the folded text.
const std::vector<std::vector<std::u32string>>& LegalForms() {
  // Entries are compared with folded words, so a new one must be lower case with "е" for "ё" or it
  // will not match. No two forms begin with the same word, so their order does not matter.
  static const auto* forms = new std::vector<std::vector<std::u32string>>{
      {U"публичное", U"акционерное", U"общество"},
      {U"непубличное", U"акционерное", U"общество"},
      {U"открытое", U"акционерное", U"общество"},
      {U"закрытое", U"акционерное", U"общество"},
      {U"акционерное", U"общество"},
      {U"общество", U"с", U"ограниченной", U"ответственностью"},
      {U"федеральное", U"государственное", U"унитарное", U"предприятие"},
      {U"государственное", U"унитарное", U"предприятие"},
      {U"муниципальное", U"унитарное", U"предприятие"},
      {U"индивидуальный", U"предприниматель"},
      {U"пао"},
      {U"оао"},
      {U"зао"},
      {U"нао"},
      {U"ао"},
      {U"ооо"},
      {U"фгуп"},
      {U"гуп"},
      {U"муп"},
      {U"ип"},
  };
  return *forms;
}

}  // namespace

std::u32string OperatorKey(std::string_view name) {
  // Starts with one empty word so that back() is valid; a run of separators reuses the empty word
  // instead of adding more.
  std::vector<std::u32string> words(1);
  for (const char32_t c : FoldedName(name)) {
    const bool apart = c == U' ' || c == U'\t' || c == U'\u00a0' || c == U'"' || c == U'\'' ||
                       c == U'«' || c == U'»' || c == U'“' || c == U'”' || c == U'„' || c == U'`';
    if (!apart) {
      words.back().push_back(c);
    } else if (!words.back().empty()) {
      words.emplace_back();
    }
  }
  if (words.back().empty()) words.pop_back();
  std::u32string key;
  for (std::size_t i = 0; i < words.size();) {
    std::size_t skip = 0;
    // Tried at every word, so a form is dropped at the end of a name too. A name that is nothing
    // but a legal form gives an empty key.
    for (const auto& form : LegalForms()) {
      if (i + form.size() <= words.size() &&
          std::equal(form.begin(), form.end(), words.begin() + static_cast<std::ptrdiff_t>(i))) {
        skip = form.size();
        break;
      }
    }
    if (skip > 0) {
      i += skip;
      continue;
    }
    if (!key.empty()) key.push_back(U' ');
    key += words[i++];
  }
  return key;
}

void OperatorSpellings::Count(const NumberRange& range, std::size_t newness) {
  if (range.inn.empty() || range.operator_name.empty()) return;
  Spelling& s = by_inn_[range.inn][range.operator_name];
  // A newer file restarts the count and an older one changes nothing: three sightings at newness 1
  // and then one at 2 leave {2, 1}, in whichever order the files come.
  if (newness > s.newness || s.count == 0) {
    s = {newness, 0};
  }
  if (newness == s.newness) ++s.count;
  settled_ = false;
}

void OperatorSpellings::Settle() const {
  name_of_inn_.clear();
  name_of_key_.clear();
  for (const auto& [inn, spellings] : by_inn_) {
    const std::string* best = nullptr;
    Spelling best_seen;
    for (const auto& [text, seen] : spellings) {
      // Strict comparisons leave a full tie to the first text in map order, so the result does not
      // depend on the order of Count calls.
      if (best == nullptr || seen.newness > best_seen.newness ||
          (seen.newness == best_seen.newness && seen.count > best_seen.count)) {
        best = &text;
        best_seen = seen;
      }
    }
    name_of_inn_[inn] = *best;
  }
  for (const auto& [inn, spellings] : by_inn_) {
    const std::string& name = name_of_inn_[inn];
    for (const auto& [text, seen] : spellings) {
      auto [it, added] = name_of_key_.emplace(OperatorKey(text), name);
      // An emptied entry stays empty, since chosen names are not empty and so always differ from
      // it. Names are compared, not INNs: two INNs with the same chosen name do not clash.
      if (!added && it->second != name) it->second.clear();
    }
  }
  settled_ = true;
}

std::string OperatorSpellings::NameOf(const NumberRange& range) const {
  if (!settled_) Settle();
  if (!range.inn.empty()) {
    const auto it = name_of_inn_.find(range.inn);
    if (it != name_of_inn_.end()) return it->second;
    // An INN that was not counted keeps the range's own text; the key is not tried, as it could
    // give it another company's name.
    return range.operator_name;
  }
  const std::u32string key = OperatorKey(range.operator_name);
  if (key.empty()) return range.operator_name;
  const auto it = name_of_key_.find(key);
  if (it == name_of_key_.end() || it->second.empty()) return range.operator_name;
  return it->second;
}

}  // namespace refdata
