#include "lookup_commands.h"

#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "db/query.h"
#include "jet/database.h"
#include "lookup/city_search.h"
#include "lookup/operator_columns.h"
#include "lookup/operator_search.h"

namespace kaldora_query {

const char kCitiesUsage[] =
    "kaldora-query cities FILE [--country T] [--country-code T] [--city T] [--city-code T] "
    "[--password PW]\n"
    "  Lists the city codes whose four columns begin with the texts given (an omitted text\n"
    "  matches any value); % and _ in a text are pattern characters.\n";

const char kOperatorsUsage[] =
    "kaldora-query operators FILE [--def D] [--number N] [--operator T] [--region T] "
    "[--password PW]\n"
    "  Lists the number ranges of a DEF code and/or a subscriber number. D and N are what is\n"
    "  typed into the three and seven digit places, from the left: \"91\" fills two places of\n"
    "  three and is rejected as the window rejects it; a blank stands for an empty place\n"
    "  (\"  5\" is a digit in the last place only).\n";

namespace {

struct Arguments {
  std::string file;
  std::map<std::string, std::string> options;
};

// FILE first, then "--name value" pairs from `allowed`. Throws std::invalid_argument.
Arguments Parse(const std::vector<std::string>& args, const std::vector<std::string>& allowed) {
  Arguments parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) == 0) {
      bool known = false;
      for (const auto& name : allowed) known = known || a == "--" + name;
      if (!known) throw std::invalid_argument("unknown option " + a);
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      parsed.options[a.substr(2)] = args[++i];
    } else if (parsed.file.empty()) {
      parsed.file = a;
    } else {
      throw std::invalid_argument("unexpected argument " + a);
    }
  }
  if (parsed.file.empty()) throw std::invalid_argument("no database file given");
  return parsed;
}

std::string Option(const Arguments& a, const std::string& name) {
  const auto it = a.options.find(name);
  return it == a.options.end() ? std::string() : it->second;
}

// What a masked field of `width` places reads after the user typed `typed` into it from the
// left: digits and blanks, padded with blanks. Throws std::invalid_argument for anything the
// field would not take.
std::string MaskedValue(const std::string& typed, std::size_t width, const char* option) {
  if (typed.size() > width) {
    throw std::invalid_argument(std::string(option) + " takes at most " + std::to_string(width) + " digits");
  }
  for (char c : typed) {
    if (c != ' ' && (c < '0' || c > '9')) throw std::invalid_argument(std::string(option) + " takes digits only");
  }
  return typed + std::string(width - typed.size(), ' ');
}

void WriteCsvField(std::ostream& out, const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    out << text;
    return;
  }
  out << '"';
  for (char c : text) {
    if (c == '"') out << '"';
    out << c;
  }
  out << '"';
}

void WriteGrid(const db::Query& query, std::ostream& out) {
  const std::vector<db::FieldDef>& fields = query.fields();
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].visible) shown.push_back(i);
  }
  for (std::size_t k = 0; k < shown.size(); ++k) {
    if (k) out << ',';
    const db::FieldDef& f = fields[shown[k]];
    WriteCsvField(out, f.header.empty() ? f.name : f.header);
  }
  out << '\n';
  for (std::size_t row = 0; row < query.record_count(); ++row) {
    for (std::size_t k = 0; k < shown.size(); ++k) {
      if (k) out << ',';
      WriteCsvField(out, query.DisplayText(row, shown[k]));
    }
    out << '\n';
  }
}

template <typename Body>
int Run(const std::vector<std::string>& args, const std::vector<std::string>& allowed, const char* usage,
        std::ostream& err, Body body) {
  Arguments parsed;
  try {
    parsed = Parse(args, allowed);
  } catch (const std::invalid_argument& e) {
    err << "kaldora-query: " << e.what() << "\nusage: " << usage;
    return 2;
  }
  try {
    return body(parsed);
  } catch (const std::invalid_argument& e) {
    err << "kaldora-query: " << e.what() << "\nusage: " << usage;
    return 2;
  } catch (const std::exception& e) {
    err << "kaldora-query: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace

int RunCitiesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return Run(args, {"country", "country-code", "city", "city-code", "password"}, kCitiesUsage, err,
             [&](const Arguments& a) {
               const auto database = jet::Database::Open(a.file, Option(a, "password"));
               db::Query query;
               lookup::SetUpCityQuery(query);
               lookup::ComposeCitySearch(query, {.country = Option(a, "country"),
                                                 .country_code = Option(a, "country-code"),
                                                 .city = Option(a, "city"),
                                                 .city_code = Option(a, "city-code")});
               query.Open(*database);
               WriteGrid(query, out);
               return 0;
             });
}

int RunOperatorsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return Run(args, {"def", "number", "operator", "region", "password"}, kOperatorsUsage, err,
             [&](const Arguments& a) {
               const lookup::OperatorCriteria criteria{
                   .def = MaskedValue(Option(a, "def"), 3, "--def"),
                   .number = MaskedValue(Option(a, "number"), 7, "--number"),
                   .operator_name = Option(a, "operator"),
                   .region = Option(a, "region")};
               db::Query query;
               lookup::SetUpOperatorQuery(query, lookup::IsoDate);
               if (const auto error = lookup::ComposeOperatorSearch(query, criteria)) {
                 err << error->text << '\n';
                 return 1;
               }
               const auto database = jet::Database::Open(a.file, Option(a, "password"));
               query.Open(*database);
               WriteGrid(query, out);
               return 0;
             });
}

}  // namespace kaldora_query
