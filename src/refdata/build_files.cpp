/*
 * Protects files during a database build and handles the dates they carry. CheckArguments vets the
 * inputs and the output path, FreshNameBeside picks an unused name next to the output, and
 * MoveIntoPlace swaps the finished file in, so a failed build leaves the existing database alone.
 * Paths arrive as UTF-8 text and become fs::path through PathOf, while messages quote the text
 * form. LastChangedDay and IsoDate share Jet's day count, shifted by kJetDayOf1970 to and from
 * days since 1970.
 */
#include "refdata/build_files.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "core/calendar.h"
#include "refdata/import_error.h"

namespace refdata {

namespace fs = std::filesystem;

// Through std::u8string the constructor takes the bytes as UTF-8; given a plain std::string,
// Windows would read them in the ANSI code page and garble Cyrillic names.
fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

void CheckArguments(const ReferenceSources& sources, const std::string& out_path) {
  std::vector<std::string> inputs;
  for (const RegistryFile& f : sources.registry_files) inputs.push_back(f.path);
  // carry_over_from has to stay last here: the loop below knows it as inputs.back() when it
  // exempts it from the comparison with the output.
  for (const std::string* f :
       {&sources.city_codes_file, &sources.country_codes_file, &sources.carry_over_from}) {
    if (!f->empty()) inputs.push_back(*f);
  }
  if (out_path.empty()) throw ArgumentError("не указан файл новой базы (--out)");
  std::error_code error;
  const fs::path out = PathOf(out_path);
  // With an error code, a missing output yields a not_found status instead of an exception, and
  // both tests below let it pass: a first build has nothing to replace.
  const fs::file_status out_status = fs::status(out, error);
  if (fs::is_directory(out_status)) {
    throw ArgumentError("«" + out_path + "» — папка, а не файл базы; база не записана");
  }
  if (fs::exists(out_status) && !fs::is_regular_file(out_status)) {
    throw ArgumentError("«" + out_path + "» — не обычный файл; база не записана");
  }
  for (const std::string& input : inputs) {
    const fs::file_status status = fs::status(PathOf(input), error);
    if (!fs::exists(status)) throw ArgumentError("нет файла «" + input + "»");
    if (!fs::is_regular_file(status)) {
      throw ArgumentError("«" + input + "» — не обычный файл (папка, устройство или канал); " +
                          "база не записана");
    }
    // The database it replaces may be carried over from: it is read before it is replaced.
    if (&input != &inputs.back() || sources.carry_over_from.empty()) {
      // equivalent compares the files themselves, so another spelling of the path or a link to the
      // same file is caught too.
      if (fs::exists(out_status) && fs::equivalent(PathOf(input), out, error)) {
        throw ArgumentError("--out называет входной файл «" + input +
                            "»: он был бы заменён базой; база не записана");
      }
    }
  }
}

fs::path FreshNameBeside(const fs::path& out) {
  for (unsigned n = 1;; ++n) {
    fs::path candidate = out;
    candidate += ".new" + std::to_string(n);
    fs::path partial = candidate;
    partial += ".partial";
    std::error_code error;
    // An error while looking counts as a taken name. For "a.mdb" the first candidate is
    // "a.mdb.new1", and "a.mdb.new1.partial" has to be free as well.
    if (!fs::exists(candidate, error) && !error && !fs::exists(partial, error) && !error) {
      return candidate;
    }
    if (n == 1000) throw ImportError("рядом с «" + Utf8Of(out) + "» нет свободного имени");
  }
}

// A database a running program holds open cannot be replaced on Windows, but it can be
// renamed: it is moved aside, the new one takes its name, and the old one is removed (where
// it is open, it goes once the program lets it go).
void MoveIntoPlace(const fs::path& fresh, const fs::path& out, const std::string& out_path) {
  std::error_code error;
  fs::rename(fresh, out, error);
  // Moving aside helps only where an old file is in the way; otherwise the first error is reported
  // as it is.
  if (error && fs::exists(out)) {
    std::error_code aside_error;
    for (int n = 1; n <= 100; ++n) {
      fs::path aside = out;
      aside += ".old" + std::to_string(n);
      if (fs::exists(aside)) continue;
      fs::rename(out, aside, aside_error);
      if (aside_error) break;
      // Success clears `error`, so the throw at the end is not reached; failure replaces it with
      // the newer reason, and the old database gets its name back.
      fs::rename(fresh, out, error);
      if (error) {
        fs::rename(aside, out, aside_error);
      } else {
        fs::remove(aside, aside_error);
      }
      break;
    }
  }
  if (error) {
    throw ImportError("новая база записана в «" + Utf8Of(fresh) + "», но не заменила «" + out_path +
                      "»: " + error.message());
  }
}

jet::DateTime LastChangedDay(const std::string& path) {
  std::error_code error;
  const auto changed = fs::last_write_time(PathOf(path), error);
  if (error) throw ImportError("не прочитать дату изменения «" + path + "»");
  const std::time_t t =
      std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(changed));
  const std::tm* local = std::localtime(&t);
  if (local == nullptr) throw ImportError("не прочитать дату изменения «" + path + "»");
  // tm_year counts from 1900 and tm_mon from 0, so March 2024 arrives as 124 and 2. Whole days are
  // stored, without the time of day.
  return jet::DateTime{static_cast<double>(
      core::DaysFromCivil(local->tm_year + 1900, static_cast<unsigned>(local->tm_mon + 1),
                          static_cast<unsigned>(local->tm_mday)) +
      core::kJetDayOf1970)};
}

std::string IsoDate(jet::DateTime date) {
  const std::int64_t days = static_cast<std::int64_t>(date.days) - core::kJetDayOf1970;
  const core::CivilDate civil = core::CivilFromDays(days);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(civil.year), civil.month,
                civil.day);
  return text;
}

}  // namespace refdata
