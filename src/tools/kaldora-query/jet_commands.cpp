// tables and dump: the engine's own view of a file.
#include <string>
#include <vector>

#include "commands.h"
#include "jet/database.h"
#include "jet/value_format.h"

namespace query_tool {
namespace {

std::unique_ptr<jet::Database> OpenDatabase(const ParsedArguments& parsed) {
  return jet::Database::Open(parsed.positional[0], parsed.password.value_or(std::string()));
}

}  // namespace

int RunTables(const Arguments& args) {
  ParsedArguments parsed = ParseArguments(args);
  if (parsed.positional.size() != 1) throw UsageError{"expected one database file"};
  auto db = OpenDatabase(parsed);
  std::string out;
  for (const std::string& name : db->TableNames()) out += name + "\n";
  WriteOut(out);
  return 0;
}

int RunDump(const Arguments& args) {
  ParsedArguments parsed = ParseArguments(args);
  if (parsed.positional.size() != 2) throw UsageError{"expected a database file and a table name"};
  auto db = OpenDatabase(parsed);
  auto table = db->OpenTable(parsed.positional[1]);
  const auto& columns = table->columns();
  OutputBuffer output;
  std::string& out = output.text();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out.push_back(',');
    jet::AppendCsvName(out, columns[i].name);
  }
  out.push_back('\n');
  auto rows = table->Rows();
  std::vector<jet::Value> values(columns.size());  // kept from row to row, texts keep their buffers
  while (rows->Next()) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) out.push_back(',');
      rows->Read(i, values[i]);
      jet::AppendCsvField(out, values[i]);
    }
    out.push_back('\n');
    output.RowDone();
  }
  output.Flush();
  return 0;
}

}  // namespace query_tool
