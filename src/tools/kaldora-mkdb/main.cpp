// kaldora-mkdb: builds the reference database (Table1, Table2) from the published lists.
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <iostream>
#include <string>
#include <vector>

#include "console.h"
#include "jet/errors.h"
#include "refdata/reference_database.h"


namespace {

constexpr char kUsage[] =
    "usage: kaldora-mkdb --out FILE [--password PW | --password-file FILE]\n"
    "                    [--registry-date YYYY-MM-DD] [--cities CSV] [--countries CSV]\n"
    "                    [--undated REGISTRY.csv] [REGISTRY.csv ...]\n"
    "Builds a Jet 4 database with Table1 (country and city codes, from --countries and\n"
    "--cities) and Table2 (operator number ranges, from the numbering registry files such\n"
    "as DEF-9xx.csv, ABC-3xx.csv, ABC-4xx.csv, ABC-8xx.csv).\n"
    "--password-file reads the password from the first line of FILE ('-' = standard input),\n"
    "which keeps it out of the process list. --registry-date dates the ranges of the\n"
    "registry files after it, up to the next --registry-date (the files before the first\n"
    "one take its date too); a file given with --undated gets no date, and without any\n"
    "--registry-date the ranges are stored without one. A registry file that yields no\n"
    "range fails the build, and no database is written.\n";

// Returns exit code 2, which sets a bad command line apart from a failed build, where main returns
// 1.
int UsageError(const std::string& message) {
  std::cerr << "kaldora-mkdb: " << message << "\n" << kUsage;
  return 2;
}

// Reads the arguments from left to right, so the place of --registry-date among the files matters,
// then builds the database once. For "a.csv --registry-date 2024-01-01 b.csv --registry-date
// 2024-02-01 c.csv", a and b get the January date and c the February one.
int Run(const std::vector<std::string>& args) {
  refdata::ReferenceSources sources;
  std::string out;
  std::string password;
  std::optional<jet::DateTime> date;
  bool dated_yet = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string* {
      // Moves the loop index onto the value, so the loop does not take it for an argument of its
      // own. The value may itself begin with "-", as "--password-file -" needs.
      return i + 1 < args.size() ? &args[++i] : nullptr;
    };
    if (a == "--help" || a == "-h") {
      // Help that was asked for goes to standard output and ends the run at once, even if later
      // arguments are wrong.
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
          // Built from char8_t text so that the name is taken as UTF-8 on Windows too, not as
          // ANSI.
          file.open(std::filesystem::path(std::u8string(v->begin(), v->end())));
          if (!file) return UsageError("cannot read the password file " + *v);
          in = &file;
        }
        std::getline(*in, password);
        // getline drops only the LF; the CR of a CR LF file would otherwise become part of the
        // password.
        if (!password.empty() && password.back() == '\r') password.pop_back();
      } else if (a == "--registry-date") {
        date = refdata::ParseIsoDate(*v);
        if (!date) return UsageError("not a date (YYYY-MM-DD): " + *v);
        // Only the first date reaches back to files already listed. Later ones must leave them
        // alone, as those files have their date by then.
        if (!dated_yet) {
          for (auto& f : sources.registry_files) {
            if (!f.undated) f.date = date;
          }
          dated_yet = true;
        }
      } else if (a == "--undated") {
        // The flag is kept beside the empty date because a file merely waiting for the first date
        // has an empty date as well.
        sources.registry_files.push_back({*v, std::nullopt, true});
      } else if (a == "--cities") {
        sources.city_codes_file = *v;
      } else {
        sources.country_codes_file = *v;
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return UsageError("unknown option " + a);
    } else {
      sources.registry_files.push_back({a, date, false});
    }
  }
  // Checked after the loop, since --out may stand anywhere among the arguments.
  if (out.empty()) return UsageError("--out FILE is required");

  const refdata::BuildSummary s =
      refdata::BuildReferenceDatabase(sources, out, password, std::cerr);
  std::cerr << out << ": Table1 " << s.places << " rows, Table2 " << s.ranges << " rows; "
            << s.skipped_lines << " input lines skipped, " << s.warnings << " warnings\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Inside the try block, so a failure while converting the arguments is reported like one in
    // the build.
    return Run(mkdb_tool::Utf8Arguments(argc, argv));
  } catch (const std::exception& e) {
    std::cerr << "kaldora-mkdb: " << e.what() << "\n";
    return 1;
  }
}
