// kaldora-mkdb: builds the reference database (Table1, Table2) from the published lists.
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "jet/errors.h"
#include "refdata/reference_database.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

constexpr char kUsage[] =
    "usage: kaldora-mkdb --out FILE [--password PW | --password-file FILE]\n"
    "                    [--registry-date YYYY-MM-DD] [--cities CSV] [--countries CSV]\n"
    "                    [--undated REGISTRY.csv] [REGISTRY.csv ...]\n"
    "Builds a Jet 4 database with Table1 (country and city codes, from --countries and\n"
    "--cities) and Table2 (operator number ranges, from the numbering registry files such\n"
    "as DEF-9xx.csv, ABC-3xx.csv, ABC-4xx.csv, ABC-8xx.csv).\n"
    "--password-file reads the password from the first line of FILE ('-' = standard input),\n"
    "which keeps it out of the process list. The ranges of a registry file given with\n"
    "--undated get no date; all others get --registry-date (or none without it).\n";

int UsageError(const std::string& message) {
  std::cerr << "kaldora-mkdb: " << message << "\n" << kUsage;
  return 2;
}

int Run(const std::vector<std::string>& args) {
  refdata::ReferenceSources sources;
  std::string out;
  std::string password;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string* {
      return i + 1 < args.size() ? &args[++i] : nullptr;
    };
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--out" || a == "--password" || a == "--password-file" ||
               a == "--registry-date" || a == "--cities" || a == "--countries" ||
               a == "--undated") {
      const std::string* v = value();
      if (v == nullptr) return UsageError(a + " needs a value");
      if (a == "--out") {
        out = *v;
      } else if (a == "--password") {
        password = *v;
      } else if (a == "--password-file") {
        std::ifstream file;
        std::istream* in = &std::cin;
        if (*v != "-") {
          file.open(std::filesystem::path(std::u8string(v->begin(), v->end())));
          if (!file) return UsageError("cannot read the password file " + *v);
          in = &file;
        }
        std::getline(*in, password);
        if (!password.empty() && password.back() == '\r') password.pop_back();
      } else if (a == "--registry-date") {
        sources.registry_date = refdata::ParseIsoDate(*v);
        if (!sources.registry_date) return UsageError("not a date (YYYY-MM-DD): " + *v);
      } else if (a == "--undated") {
        sources.undated_registry_files.push_back(*v);
      } else if (a == "--cities") {
        sources.city_codes_file = *v;
      } else {
        sources.country_codes_file = *v;
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return UsageError("unknown option " + a);
    } else {
      sources.registry_files.push_back(a);
    }
  }
  if (out.empty()) return UsageError("--out FILE is required");

  const refdata::BuildSummary s =
      refdata::BuildReferenceDatabase(sources, out, password, std::cerr);
  std::cerr << out << ": Table1 " << s.places << " rows, Table2 " << s.ranges << " rows; "
            << s.skipped_lines << " input lines skipped, " << s.warnings << " warnings\n";
  return 0;
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) {
  // Arguments as UTF-8, and UTF-8 on the console for the messages.
  SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, s.data(), n, nullptr, nullptr);
    args.push_back(std::move(s));
  }
#else
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
#endif
  try {
    return Run(args);
  } catch (const std::exception& e) {
    std::cerr << "kaldora-mkdb: " << e.what() << "\n";
    return 1;
  }
}
