/*
 * Gathers which subjects the city list ties to an area code or a town name, and answers lookups
 * from that. Add turns the region text into subjects and files them under the code and under the
 * town's NameKey. The lookups see only what was added before them, so the whole list goes in
 * first.
 */
#include "refdata/city_list_subjects.h"

#include <algorithm>

#include "refdata/region_names.h"
#include "refdata/shared_code_towns.h"

namespace refdata {

namespace {

// ABC codes of subjects the city list (of 2023) does not know yet.
struct AreaCodeOfSubject {
  std::int32_t code;
  std::string_view subject;
};
constexpr AreaCodeOfSubject kCodesBeyondTheList[] = {
    {365, "Республика Крым"},
    {869, "Севастополь"},
};

// The set orders pointers into the one array of subjects, that is in the list's order.
std::vector<const Subject*> InListOrder(const std::set<const Subject*>& subjects) {
  return {subjects.begin(), subjects.end()};
}

}  // namespace

void CityListSubjects::Add(std::string_view region, std::string_view city, std::string_view code) {
  const RegionReading reading = ReadRegionText(region);
  if (reading.subjects.empty()) return;
  if (code.size() >= 3 &&
      std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const std::int32_t abc = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
    // Code "496" is filed in exact_codes_[496], while "49624" goes to longer_codes_[496], which
    // OfAreaCode consults only when no line had 496 itself.
    auto& target = code.size() == 3 ? exact_codes_[abc] : longer_codes_[abc];
    target.insert(reading.subjects.begin(), reading.subjects.end());
  }
  if (!city.empty()) {
    Subjects& of_town = towns_[NameKey(city)];
    // A line may name several subjects for one code, though the town lies in one of them; where
    // that one is not known, the town keeps them all.
    const Subject* lies_in =
        reading.subjects.size() > 1 ? SubjectOfSharedCodeTown(city, reading.subjects) : nullptr;
    if (lies_in != nullptr) {
      of_town.insert(lies_in);
    } else {
      of_town.insert(reading.subjects.begin(), reading.subjects.end());
    }
  }
}

std::vector<const Subject*> CityListSubjects::OfAreaCode(std::int32_t code) const {
  if (auto it = exact_codes_.find(code); it != exact_codes_.end()) {
    return InListOrder(it->second);
  }
  if (auto it = longer_codes_.find(code); it != longer_codes_.end()) {
    return InListOrder(it->second);
  }
  for (const auto& [abc, name] : kCodesBeyondTheList) {
    if (abc == code) return {FindSubject(name)};
  }
  return {};
}

std::vector<const Subject*> CityListSubjects::OfTown(std::string_view name) const {
  const auto it = towns_.find(NameKey(name));
  return it == towns_.end() ? std::vector<const Subject*>{} : InListOrder(it->second);
}

}  // namespace refdata
