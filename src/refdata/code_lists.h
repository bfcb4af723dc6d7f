// Readers of the two lists behind the city-codes table (semicolon-separated, UTF-8 or
// Windows-1251, a header on line 1, lines starting with '#' are comments):
//   city codes     region;city;code;operator;note       (Russian area codes)
//   country codes  iso;name_en;name_ru;country_code;area_code;note_en;note_ru;mask
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "refdata/numbering_registry.h"

namespace refdata {

// One row of the city-codes table. A code that is not given is nullopt (stored as null).
struct PlaceCode {
  std::size_t line = 0;
  std::string country;
  std::string city;  // "" for a country's own row
  std::optional<std::string> country_code;
  std::optional<std::string> city_code;
  std::string region;  // the city list's region text; "" for a country
};

// City codes: each line is a Russian city (Россия, country code 7); a line without a city
// is the code of its whole region and takes the region's name as the city.
void ReadCityCodes(std::string_view file_bytes,
                   const std::function<void(const PlaceCode&)>& on_place,
                   const std::function<void(const LineIssue&)>& on_issue,
                   const std::function<void(const DecodedText&)>& on_decoded = {});

// Country codes: one row per distinct (Russian name, country code, area code); the lists
// repeat a country once per number mask. The area code, where given, becomes the city code,
// otherwise the city code is "".
void ReadCountryCodes(std::string_view file_bytes,
                      const std::function<void(const PlaceCode&)>& on_place,
                      const std::function<void(const LineIssue&)>& on_issue,
                      const std::function<void(const DecodedText&)>& on_decoded = {});

}  // namespace refdata
