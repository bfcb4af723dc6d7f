// The subjects of the Russian Federation under their official names, with their federal
// districts, and the other names the registry and the city list give them.
#pragma once

#include <span>
#include <string_view>

namespace refdata {

struct Subject {
  std::string_view name;      // official, e.g. "Тюменская область", "Москва"
  std::string_view district;  // federal district, e.g. "Уральский"
};

// The federal cities first (under the Constitution's names, "Москва" rather than
// "г. Москва"), as a range of a city and the oblast around it is mostly the city's; then in the
// order of the Constitution's list (republics, krais, oblasts, the autonomous oblast, autonomous
// okrugs).
std::span<const Subject> RussianSubjects();

enum class OtherNameKind {
  kSpelling,  // the same subject written otherwise, or a former subject merged into it
  kPlace,     // a town or district inside the subject, which the registry names alone
};

struct OtherName {
  std::string_view name;
  std::string_view subject;  // the official name
  OtherNameKind kind;
};

std::span<const OtherName> OtherSubjectNames();

}  // namespace refdata
