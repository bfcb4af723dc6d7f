// cities and operators: the program's two lookups from the command line, with the same
// query, the same number checks and the grid's visible columns.
#include <cstdio>
#include <map>
#include <string>

#include "commands.h"
#include "csv_field.h"
#include "db/query.h"
#include "jet/database.h"
#include "lookup/city_search.h"
#include "lookup/operator_columns.h"
#include "lookup/operator_search.h"
#include "query_csv.h"

namespace query_tool {
namespace {

// FILE, then "--name value" pairs among `names`, and --password.
struct LookupArguments {
  std::string file;
  std::string password;
  std::map<std::string, std::string> values;

  std::string operator[](const std::string& name) const {
    const auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
  }
};

LookupArguments ParseLookup(const Arguments& args, const std::vector<std::string>& names) {
  Arguments rest;
  LookupArguments out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    bool taken = false;
    for (const std::string& name : names) {
      if (args[i] != "--" + name) continue;
      if (i + 1 >= args.size()) throw UsageError{"после " + args[i] + " нужно значение"};
      out.values[name] = args[++i];
      taken = true;
      break;
    }
    if (!taken) rest.push_back(args[i]);
  }
  ParsedArguments parsed = ParseArguments(rest);
  if (parsed.positional.size() != 1) throw UsageError{"нужен один файл базы данных"};
  out.file = parsed.positional[0];
  out.password = parsed.password.value_or(std::string());
  return out;
}

// What a masked field of `width` places reads once `typed` is typed into it from the left:
// the digits (or blanks, for places left empty) and blanks for the places after them.
std::string MaskedValue(const std::string& typed, std::size_t width, const char* option) {
  if (typed.size() > width) {
    throw UsageError{"в " + std::string(option) + " не больше " + std::to_string(width) + " цифр"};
  }
  for (char c : typed) {
    if (c != ' ' && (c < '0' || c > '9'))
      throw UsageError{"в " + std::string(option) + " только цифры и пробелы"};
  }
  return typed + std::string(width - typed.size(), ' ');
}

// The visible fields as CSV under the grid's headers: texts quoted, numbers bare.
void WriteGrid(const db::Query& query) {
  const std::vector<db::FieldDef>& fields = query.fields();
  std::vector<std::size_t> shown;
  core::CharBuffer out(kOutputRoom);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!fields[i].visible) continue;
    if (!shown.empty()) out.Append(',');
    shown.push_back(i);
    AppendCsvName(out, fields[i].header.empty() ? fields[i].name : fields[i].header);
  }
  out.Append('\n');
  for (std::size_t row = 0; row < query.record_count(); ++row) {
    AppendQueryRow(query, row, shown, out);
    query.ForgetRow(row);  // each row is written once: its memory serves the next
    WriteWhenFull(out);
  }
  WriteOut(out.view());
}

}  // namespace

int RunCities(const Arguments& args) {
  const LookupArguments a = ParseLookup(args, {"country", "country-code", "city", "city-code"});
  jet::Database& database = KeptToExit(jet::Database::Open(a.file, a.password));
  db::Query& query = KeptToExit(std::make_unique<db::Query>());
  lookup::SetUpCityQuery(query);
  lookup::ComposeCitySearch(query, {.country = a["country"],
                                    .country_code = a["country-code"],
                                    .city = a["city"],
                                    .city_code = a["city-code"]});
  query.Open(database);
  WriteGrid(query);
  return 0;
}

int RunOperators(const Arguments& args) {
  const LookupArguments a = ParseLookup(args, {"def", "number", "operator", "region"});
  const lookup::OperatorCriteria criteria{.def = MaskedValue(a["def"], 3, "--def"),
                                          .number = MaskedValue(a["number"], 7, "--number"),
                                          .operator_name = a["operator"],
                                          .region = a["region"]};
  db::Query& query = KeptToExit(std::make_unique<db::Query>());
  lookup::SetUpOperatorQuery(query, lookup::IsoDate);
  if (const auto error = lookup::ComposeOperatorSearch(query, criteria)) {
    WriteMessage(stderr, std::string(error->text) + "\n");
    return 1;
  }
  query.Open(KeptToExit(jet::Database::Open(a.file, a.password)));
  WriteGrid(query);
  return 0;
}

}  // namespace query_tool
