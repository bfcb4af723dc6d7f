// tables and dump: the engine's own view of a file.
#include <string>
#include <vector>

#include "commands.h"
#include "core/char_buffer.h"
#include "csv_field.h"
#include "csv_row_writer.h"
#include "jet/database.h"

namespace query_tool {
namespace {

// Callers check the number of positional words first, as this reads the first one unchecked. No
// password given is the same as an empty one.
std::unique_ptr<jet::Database> OpenDatabase(const ParsedArguments& parsed) {
  return jet::Database::Open(parsed.positional[0], parsed.password.value_or(std::string()));
}

}  // namespace

int RunTables(const Arguments& args) {
  ParsedArguments parsed = ParseArguments(args);
  if (parsed.positional.size() != 1) throw UsageError{"нужен один файл базы данных"};
  auto db = OpenDatabase(parsed);
  std::string out;
  for (const std::string& name : db->TableNames()) out += name + "\n";
  WriteOut(out);
  return 0;
}

int RunDump(const Arguments& args) {
  ParsedArguments parsed = ParseArguments(args);
  if (parsed.positional.size() != 2) throw UsageError{"нужны файл базы данных и имя таблицы"};
  auto db = OpenDatabase(parsed);
  auto table = db->OpenTable(parsed.positional[1]);
  const auto& columns = table->columns();
  // The room is 16384 + 4096 bytes: a row begun just under the write mark still has over 4096
  // bytes ahead of it.
  core::CharBuffer out(kOutputRoom);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out.Append(',');
    AppendCsvName(out, columns[i].name);
  }
  out.Append('\n');
  auto rows = table->Rows();
  CsvRowWriter writer(columns);
  while (rows->Next()) {
    writer.AppendRow(*rows, out);
    // Runs between rows, so only whole lines are written. If a later row throws, lines still in
    // the buffer are not output.
    WriteWhenFull(out);
  }
  // Writes what stayed under the mark; for a table without rows that is the header line.
  WriteOut(out.view());
  return 0;
}

}  // namespace query_tool
