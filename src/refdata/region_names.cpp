/*
 * Matches region names by key and not by spelling: a name is folded, cut down to its telling words
 * and sorted, then looked up in an index built on first use. ReadRegionText tries a text whole,
 * then in parts, and collects subjects and leftover places, which RegionColumnText joins into one
 * string. Subjects travel as pointers into RussianSubjects(), so that array must stay in place for
 * comparing and ordering them to work.
 */
#include "refdata/region_names.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/case_folding.h"
#include "core/utf8.h"
#include "refdata/semicolon_csv.h"

namespace refdata {

namespace {

// Words that say what kind of place follows ("г.", "р-н", "с."), not which.
bool IsKindOfPlace(const std::u32string& w) {
  // NameKey has already split words at punctuation, so "р-н" arrives as "р" and "н", which is why
  // single letters are listed.
  for (const char32_t* kind : {U"г", U"город", U"о", U"р", U"н", U"ны", U"район", U"п", U"пос",
                               U"поселок", U"рп", U"пгт", U"мкр", U"с", U"село"}) {
    if (w == kind) return true;
  }
  return false;
}

struct Entry {
  const Subject* subject;
  bool is_place;
};

// An official name's key stands for that subject alone; another name's for each subject
// listed under it.
const std::map<std::u32string, std::vector<Entry>>& NameIndex() {
  // Built once, on the first call, and never freed, so references to it stay valid until the
  // program ends.
  static const auto* index = [] {
    auto* m = new std::map<std::u32string, std::vector<Entry>>;
    for (const Subject& s : RussianSubjects()) (*m)[NameKey(s.name)] = {Entry{&s, false}};
    // The official keys are copied before other names join the map. Testing the map itself would
    // turn away the second subject of a name that stands for two.
    std::set<std::u32string> official;
    for (const auto& [key, entries] : *m) official.insert(key);
    for (const OtherName& other : OtherSubjectNames()) {
      const std::u32string key = NameKey(other.name);
      if (official.contains(key)) continue;
      for (const Subject& s : RussianSubjects()) {
        if (s.name == other.subject) {
          (*m)[key].push_back(Entry{&s, other.kind == OtherNameKind::kPlace});
        }
      }
    }
    return m;
  }();
  return *index;
}

// Each separator splits the parts left by the one before, so "А, Б и В" gives three. The parts are
// views into `text`, which must outlive them.
std::vector<std::string_view> SplitTerritories(std::string_view text) {
  std::vector<std::string_view> parts{text};
  for (std::string_view separator : {std::string_view(","), std::string_view(" * "),
                                     std::string_view("|"), std::string_view(" и ")}) {
    std::vector<std::string_view> next;
    for (std::string_view part : parts) {
      std::size_t at;
      while ((at = part.find(separator)) != std::string_view::npos) {
        next.push_back(Trim(part.substr(0, at)));
        part.remove_prefix(at + separator.size());
      }
      next.push_back(Trim(part));
    }
    parts = std::move(next);
  }
  std::erase_if(parts, [](std::string_view p) { return p.empty(); });
  return parts;
}

// Valid only for a pointer into the RussianSubjects() array, as those in the index are.
std::size_t OrderOf(const Subject* s) {
  return static_cast<std::size_t>(s - RussianSubjects().data());
}

}  // namespace

std::u32string FoldedName(std::string_view utf8) {
  std::u32string out;
  // NextUtf8 moves `i` past the character it reads, so the loop has no step of its own.
  for (std::size_t i = 0; i < utf8.size();)
    out.push_back(core::FoldForSearch(core::NextUtf8(utf8, i)));
  return out;
}

std::u32string NameKey(std::string_view name) {
  std::u32string folded = FoldedName(name);
  for (char32_t& c : folded) {
    // ё lies outside а to я, so this test relies on the folding having turned it into е.
    if (!((c >= U'а' && c <= U'я') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9'))) {
      c = U' ';
    }
  }
  std::vector<std::u32string> words;
  std::size_t i = 0;
  while (i < folded.size()) {
    while (i < folded.size() && folded[i] == U' ') ++i;
    std::size_t j = i;
    while (j < folded.size() && folded[j] != U' ') ++j;
    if (j > i) {
      std::u32string w = folded.substr(i, j - i);
      // Short forms become the words of the full name, so "Московская обл." and "Московская
      // область" get one key.
      if (w == U"обл") {
        words.push_back(U"область");
      } else if (w == U"ао") {
        words.push_back(U"автономный");
        words.push_back(U"округ");
      } else if (w == U"респ") {
        words.push_back(U"республика");
      } else if (!IsKindOfPlace(w)) {
        words.push_back(std::move(w));
      }
    }
    i = j;
  }
  // Sorting makes word order irrelevant and unique drops doubled words: "Москва, г. Москва" gives
  // "москва".
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  std::u32string key;
  for (const auto& w : words) {
    if (!key.empty()) key.push_back(U' ');
    key += w;
  }
  return key;
}

std::vector<const Subject*> FindSubjects(std::string_view name, bool* is_place) {
  const auto& index = NameIndex();
  const auto it = index.find(NameKey(name));
  if (it == index.end()) return {};
  std::vector<const Subject*> subjects;
  for (const Entry& e : it->second) subjects.push_back(e.subject);
  // Set only when something is found, from the first entry, so callers must check the result
  // before they read the flag.
  if (is_place != nullptr) *is_place = it->second.front().is_place;
  return subjects;
}

const Subject* FindSubject(std::string_view name, bool* is_place) {
  const std::vector<const Subject*> subjects = FindSubjects(name, is_place);
  return subjects.empty() ? nullptr : subjects.front();
}

namespace {

// "Российская Федерация": numbers valid across the whole country.
bool IsWholeCountry(std::string_view name) {
  static const std::u32string kWholeCountry = NameKey("Российская Федерация");
  return NameKey(name) == kWholeCountry;
}

}  // namespace

RegionReading ReadRegionText(std::string_view text) {
  RegionReading reading;
  auto add_subject = [&](const Subject* s) {
    if (std::find(reading.subjects.begin(), reading.subjects.end(), s) == reading.subjects.end()) {
      reading.subjects.push_back(s);
    }
  };
  auto add_place = [&](std::string_view place) {
    const std::u32string key = NameKey(place);
    // Places are compared by key but kept as first written: after "г. Норильск", a plain
    // "Норильск" adds nothing.
    for (const std::string& p : reading.places) {
      if (NameKey(p) == key) return;
    }
    reading.places.emplace_back(place);
  };
  // The whole text first: an official name may hold a separator of its own. A place is
  // read part by part, so that a doubled text ("г. Норильск|г. Норильск") gives it once.
  bool is_place = false;
  std::vector<const Subject*> whole = FindSubjects(text, &is_place);
  if (!whole.empty() && !is_place) {
    for (const Subject* s : whole) add_subject(s);
  } else {
    for (std::string_view part : SplitTerritories(text)) {
      if (IsWholeCountry(part)) {
        reading.whole_country = true;
      } else if (std::vector<const Subject*> of_part = FindSubjects(part, &is_place);
                 !of_part.empty()) {
        for (const Subject* s : of_part) add_subject(s);
        // A place known to the index gives its subject and also stays in the text under its own
        // name.
        if (is_place) add_place(part);
      } else {
        add_place(part);
      }
    }
  }
  // Texts naming the same subjects in different orders thus give the same column text.
  std::sort(reading.subjects.begin(), reading.subjects.end(),
            [](const Subject* a, const Subject* b) { return OrderOf(a) < OrderOf(b); });
  return reading;
}

std::string RegionColumnText(const RegionReading& reading) {
  std::string text;
  for (const Subject* s : reading.subjects) {
    if (!text.empty()) text += " и ";
    text += s->name;
  }
  // The whole country is written only when no subject is named, while places still follow it.
  if (reading.subjects.empty() && reading.whole_country) text = "Российская Федерация";
  for (const std::string& place : reading.places) {
    if (!text.empty()) text += ", ";
    text += place;
  }
  return text;
}

}  // namespace refdata
