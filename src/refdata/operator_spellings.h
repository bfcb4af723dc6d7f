// One name per operator across the registry files: the registry spells one company many
// ways (`ООО "Т2 Мобайл"`, `ООО "Т2 МОБАЙЛ"`; `ОАО "МТС"` in 2015, `ПАО "МТС"` later).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "refdata/numbering_registry.h"

namespace refdata {

class OperatorSpellings {
 public:
  // Every range of every file, before any name is asked for; a file of a higher
  // `newness` is newer.
  void Count(const NumberRange& range, std::size_t newness);

  // The name a range is stored under: for a range with an INN, the spelling of the newest
  // file that has that INN, the most frequent within it; for one without, that name of the
  // INN whose name its own text matches apart from case, quotes and legal form, where
  // exactly one does; otherwise the range's own text.
  std::string NameOf(const NumberRange& range) const;

 private:
  void Settle() const;

  struct Spelling {
    std::size_t newness = 0;
    std::size_t count = 0;
  };
  std::map<std::string, std::map<std::string, Spelling>> by_inn_;  // INN -> text -> seen
  mutable bool settled_ = false;
  mutable std::map<std::string, std::string> name_of_inn_;
  mutable std::map<std::u32string, std::string> name_of_key_;  // "" where ambiguous
};

// The operator's name with case, quotes and the legal form left out: `ОАО "МТС"`,
// `ПАО «МТС»` and `Публичное акционерное общество "МТС"` give one key; any other
// character counts (`К Телеком` is not `К-Телеком`).
std::u32string OperatorKey(std::string_view name);

}  // namespace refdata
