/*
 * Turns the bytes of the two code lists into PlaceCode rows, handed out through callbacks. Both
 * readers run on ForEachRecord, which decodes the text, passes over lines without data and
 * delivers trimmed fields; each reader then checks its own field count and builds the place. A
 * malformed line is reported as skipped and reading goes on, while a place lacking its code is
 * kept with a warning.
 */
#include "refdata/code_lists.h"

#include <set>
#include <tuple>
#include <vector>

#include "refdata/semicolon_csv.h"
#include "refdata/text_encoding.h"

namespace refdata {

namespace {

// Calls `on_fields` for each data line: comments, empty lines and the header skipped.
template <typename OnFields>
void ForEachRecord(std::string_view file_bytes, std::string_view header_start,
                   const std::function<void(const LineIssue&)>& on_issue,
                   const std::function<void(const DecodedText&)>& on_decoded,
                   OnFields&& on_fields) {
  std::string converted;
  const DecodedText decoded = DecodeToUtf8(file_bytes, converted);
  // The callback defaults to an empty std::function, and calling that would throw
  // std::bad_function_call.
  if (on_decoded) on_decoded(decoded);
  ForEachLine(decoded.text, [&](std::size_t number, std::string_view line) {
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') return;
    std::vector<std::string> fields;
    try {
      fields = SplitFields(line);
    } catch (const MalformedLine& e) {
      on_issue({number, true, "кавычка не закрыта", e.what()});
      return;
    }
    for (auto& f : fields) f = std::string(Trim(f));
    // The header is known by its first field, spelled exactly so, on whatever line it stands.
    // Fields are trimmed before this, so padding does not hide it.
    if (fields[0] == header_start) return;
    on_fields(number, fields);
  });
}

std::optional<std::string> Optional(const std::string& s) {
  if (s.empty()) return std::nullopt;
  return s;
}

}  // namespace

void ReadCityCodes(std::string_view file_bytes,
                   const std::function<void(const PlaceCode&)>& on_place,
                   const std::function<void(const LineIssue&)>& on_issue,
                   const std::function<void(const DecodedText&)>& on_decoded) {
  ForEachRecord(
      file_bytes, "region", on_issue, on_decoded,
      [&](std::size_t line, const std::vector<std::string>& f) {
        if (f.size() < 3 || f.size() > 5) {
          on_issue({line, true, "ожидалось от 3 до 5 полей (region;city;code;operator;note)",
                    "найдено " + std::to_string(f.size())});
          return;
        }
        if (f[0].empty() && f[1].empty()) {
          on_issue({line, true, "не указаны ни регион, ни город", ""});
          return;
        }
        // A line "Московская область;;496" gives that name both as city and as region, with city
        // code 496.
        PlaceCode place{line,           "Россия", f[1].empty() ? f[0] : f[1], std::string("7"),
                        Optional(f[2]), f[0]};
        if (!place.city_code) on_issue({line, false, "нет кода города; записан пустым (null)", ""});
        on_place(place);
      });
}

void ReadCountryCodes(std::string_view file_bytes,
                      const std::function<void(const PlaceCode&)>& on_place,
                      const std::function<void(const LineIssue&)>& on_issue,
                      const std::function<void(const DecodedText&)>& on_decoded) {
  std::set<std::tuple<std::string, std::string, std::string>> seen;
  ForEachRecord(
      file_bytes, "iso", on_issue, on_decoded,
      [&](std::size_t line, const std::vector<std::string>& f) {
        if (f.size() < 4 || f.size() > 8) {
          on_issue({line, true,
                    "ожидалось от 4 до 8 полей (iso;name_en;name_ru;country_code;area_code;...)",
                    "найдено " + std::to_string(f.size())});
          return;
        }
        // The English name stands in where the Russian one is empty, and `seen` below compares
        // whichever was chosen.
        const std::string& name = f[2].empty() ? f[1] : f[2];
        if (name.empty()) {
          on_issue({line, true, "не указано название страны", ""});
          return;
        }
        // A line of four fields has no area code and gets "", not null: a country's own row has an
        // empty city code, which is no cause for a warning.
        const std::string area = f.size() > 4 ? f[4] : "";
        // This comes before the check for a missing country code, so a country repeated for
        // several masks is warned about once.
        if (!seen.emplace(name, f[3], area).second) return;  // another mask of the same country
        PlaceCode place{line, name, "", Optional(f[3]), area, ""};
        if (!place.country_code)
          on_issue({line, false, "нет кода страны; записан пустым (null)", ""});
        on_place(place);
      });
}

}  // namespace refdata
