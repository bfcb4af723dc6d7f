// kaldora-mkdb: builds the reference database (Table1, Table2) from the published lists.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "console.h"
#include "jet/errors.h"
#include "refdata/import_error.h"
#include "refdata/reference_database.h"

namespace {

constexpr char kUsage[] =
    "вызов: kaldora-mkdb --out ФАЙЛ [--password ПАРОЛЬ | --password-file ФАЙЛ]\n"
    "                    [--registry-date ГГГГ-ММ-ДД] [--cities CSV] [--countries CSV]\n"
    "                    [--keep-zones-from СТАРАЯ.mdb] [--undated РЕЕСТР.csv] [РЕЕСТР.csv ...]\n"
    "Строит базу Jet 4 с Table1 (коды стран и городов, из --countries и --cities) и Table2\n"
    "(диапазоны номеров операторов, из файлов реестра нумерации: DEF-9xx.csv, ABC-3xx.csv,\n"
    "ABC-4xx.csv, ABC-8xx.csv).\n"
    "--keep-zones-from переносит из старой базы диапазоны тех зон (ABC 3xx, 4xx, 8xx; DEF 9xx),\n"
    "для которых не дан файл реестра, со всеми их столбцами; это может быть и сама база --out.\n"
    "--password-file читает пароль из первой строки ФАЙЛА ('-' = стандартный ввод), чтобы его\n"
    "не было видно в списке процессов. --registry-date датирует диапазоны следующих за ним\n"
    "файлов реестра, до следующего --registry-date (файлы перед первым получают его дату);\n"
    "файл без даты датируется днём своего изменения, файл после --undated остаётся без даты.\n"
    "Если файл реестра не даёт ни одного диапазона, сборка не удаётся и база не пишется;\n"
    "новая база пишется под новым именем рядом с --out и заменяет его, только когда готова.\n";

// Standard error gets the message first and the usage after it. Exit code 2 means a bad command
// line; main returns 1 when the build itself fails.
int UsageError(const std::string& message) {
  std::cerr << "kaldora-mkdb: " << message << "\n" << kUsage;
  return 2;
}

// Reads the words from left to right and builds only after the last one, so a mistake anywhere in
// the line is reported before any work starts. Order counts for the registry files: each takes the
// date in force where it stands.
int Run(const std::vector<std::string>& args) {
  refdata::ReferenceSources sources;
  std::string out;
  std::string password;
  std::string password_file;
  std::optional<jet::DateTime> date;
  // Set by the first --registry-date, the only one that reaches back to files already listed.
  bool dated_yet = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the option's value, so the loop does not read that word again as an option.
    // Gives null when the option is the last word; a value that starts with "-" is taken as it is.
    auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--out" || a == "--password" || a == "--password-file" ||
               a == "--registry-date" || a == "--cities" || a == "--countries" ||
               a == "--undated" || a == "--keep-zones-from") {
      const std::string* v = value();
      if (v == nullptr) return UsageError("после " + a + " нужно значение");
      if (a == "--out") {
        out = *v;
      } else if (a == "--password") {
        password = *v;
      } else if (a == "--password-file") {
        std::ifstream file;
        std::istream* in = &std::cin;
        if (*v != "-") {
          // Stays empty for "-", which skips the comparison with --out further down.
          password_file = *v;
          // The char8_t string makes the path read these bytes as UTF-8, not in the platform's
          // narrow encoding.
          file.open(std::filesystem::path(std::u8string(v->begin(), v->end())));
          if (!file) return UsageError("не прочитать файл пароля " + *v);
          in = &file;
        }
        std::getline(*in, password);
        // getline drops only the LF, so a first line "abc" ended by CR LF would otherwise keep the
        // CR as part of the password.
        if (!password.empty() && password.back() == '\r') password.pop_back();
      } else if (a == "--registry-date") {
        date = refdata::ParseIsoDate(*v);
        if (!date) return UsageError("это не дата (ГГГГ-ММ-ДД): " + *v);
        // With "a.csv --registry-date D1 b.csv --registry-date D2 c.csv", a.csv and b.csv get D1
        // and c.csv gets D2.
        if (!dated_yet) {
          for (auto& f : sources.registry_files) {
            if (!f.undated) f.date = date;
          }
          dated_yet = true;
        }
      } else if (a == "--undated") {
        // The flag tells this file from one that merely has no date yet, so a later first
        // --registry-date passes it by.
        sources.registry_files.push_back({*v, std::nullopt, true});
      } else if (a == "--keep-zones-from") {
        sources.carry_over_from = *v;
      } else if (a == "--cities") {
        sources.city_codes_file = *v;
      } else {
        // The outer condition lets in eight names and seven are handled above, so this is
        // --countries.
        sources.country_codes_file = *v;
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return UsageError("неизвестный параметр " + a);
    } else {
      sources.registry_files.push_back({a, date, false});
    }
  }
  if (out.empty()) return UsageError("нужен --out ФАЙЛ");
  std::error_code error;
  // Compares the files themselves, so another spelling of the path or a link is caught too. With
  // the error code given, an --out that does not exist yet counts as different instead of
  // throwing.
  if (!password_file.empty() &&
      std::filesystem::equivalent(
          std::filesystem::path(std::u8string(out.begin(), out.end())),
          std::filesystem::path(std::u8string(password_file.begin(), password_file.end())),
          error)) {
    return UsageError("--out называет файл пароля «" + password_file +
                      "»: он был бы заменён базой; база не записана");
  }

  try {
    const refdata::BuildSummary s =
        refdata::BuildReferenceDatabase(sources, out, password, std::cerr);
    std::cerr << out << ": строк в Table1: " << s.places << ", в Table2: " << s.ranges
              << "; строк не прочитано: " << s.skipped_lines << ", замечаний: " << s.warnings
              << "\n";
  } catch (const refdata::ArgumentError& e) {
    // Arguments the builder rejects end like those rejected above, with the usage and code 2;
    // other exceptions pass on to main.
    return UsageError(e.what());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before the arguments are read, so that even the first usage error goes through the
  // console buffer.
  mkdb_tool::ShowUtf8OnConsole();
  try {
    return Run(mkdb_tool::Utf8Arguments(argc, argv));
  } catch (const refdata::ImportError& e) {
    // Handlers are tried in order: standing before the general one, this keeps an import message
    // free of the extra line added there.
    std::cerr << "kaldora-mkdb: " << e.what() << "\n";  // Russian, naming the file
    return 1;
  } catch (const std::exception& e) {
    // The engine's and the library's own texts are English: a Russian line comes first. The
    // new database is moved into place only at the end, so an old one stands.
    std::cerr << "kaldora-mkdb: непредвиденная ошибка; база не записана\n" << e.what() << "\n";
    return 1;
  }
}
