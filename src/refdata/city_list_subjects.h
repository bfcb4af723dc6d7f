// What the city code list tells of subjects: the subjects of each ABC code, and of each
// town's name.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "refdata/russian_subjects.h"

namespace refdata {

class CityListSubjects {
 public:
  // One line of the list: its region text, city (may be empty) and code.
  void Add(std::string_view region, std::string_view city, std::string_view code);

  // The subjects of a three-digit ABC code: those of the list's lines for the code itself,
  // or, when it has none, of the longer codes that begin with it (or, for the few codes the
  // list lacks, our own). Empty when unknown.
  std::vector<const Subject*> OfAreaCode(std::int32_t code) const;

  // The subjects of the towns of that name (several where towns share a name).
  std::vector<const Subject*> OfTown(std::string_view name) const;

 private:
  using Subjects = std::set<const Subject*>;
  std::map<std::int32_t, Subjects> exact_codes_;
  std::map<std::int32_t, Subjects> longer_codes_;
  std::map<std::u32string, Subjects> towns_;
};

}  // namespace refdata
