// Reading the region texts of the numbering registry and the city list as subjects of the
// Russian Federation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "refdata/russian_subjects.h"

namespace refdata {

// The subject a name denotes, matched without regard to case, ё/е, punctuation, word order
// or the usual abbreviations, so "Ханты - Мансийский - Югра АО" is the Ханты-Мансийский
// автономный округ — Югра; nullptr when it is none. `is_place` (if given) tells a town or
// district named in place of its subject.
const Subject* FindSubject(std::string_view name, bool* is_place = nullptr);
// The same for a name that may stand for several subjects ("Москва и область"), in the
// order listed; empty when it is none.
std::vector<const Subject*> FindSubjects(std::string_view name, bool* is_place = nullptr);

struct RegionReading {
  bool whole_country = false;
  std::vector<const Subject*> subjects;  // in the order of RussianSubjects(), each once
  std::vector<std::string> places;       // the parts that are no subject, as written, each once
};

// Splits a text that joins several territories with ",", " * ", "|" or " и " and reads
// each part.
RegionReading ReadRegionText(std::string_view text);

// The text in lower case, ё as е: names that differ only so are one name.
std::u32string FoldedName(std::string_view utf8);

// The key under which names are matched (exposed for the town index).
std::u32string NameKey(std::string_view name);

// The subjects written the one way Регион holds them: official names joined by " и ", as
// the registry itself joins them ("Москва и Московская область"), then the places after
// ", ", each once.
std::string RegionColumnText(const RegionReading& reading);

}  // namespace refdata
