// The helper of compare-dumps:
//
//   kaldora_dump_reference make OUT ROWS   a table "Строки" of ROWS rows of every kind of value
//   kaldora_dump_reference dump FILE TABLE the table as `kaldora-query dump` prints it, made
//                                          one value at a time (Read and AppendCsvField),
//                                          written in the same pieces: after the row
//                                          that fills 16 KiB, so a failing row leaves the same
//                                          output before its error
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "core/char_buffer.h"
#include "csv_field.h"
#include "jet/database.h"
#include "jet/writer.h"
#include "lookup/error_text.h"

namespace {

void Make(const std::string& path, long long rows) {
  jet::DatabaseWriter writer(path);
  using T = jet::ColumnType;
  // The values given to AddRow below have no names, so they must stay in the order of these
  // columns.
  writer.BeginTable("Строки", {
                                  {"ID", T::kLongInteger, 0, true},
                                  {"Code", T::kInteger},
                                  {"Small", T::kByte},
                                  {"Name", T::kText, 80},
                                  {"Note", T::kText, 40},
                                  {"When", T::kDateTime},
                                  {"Flag", T::kBoolean},
                                  {"Amount", T::kCurrency},
                                  {"Ratio", T::kDouble},
                                  {"Memo", T::kMemo},
                              });
  // Quotes, a comma, a line break, an empty text and letters outside ASCII: the cases in which CSV
  // quoting and text encoding can differ.
  static const char* const kNames[] = {"ПАО \"МегаФон\"", "plain", "a,b",
                                       "line\nbreak",     "",      "Ёлка €"};
  for (long long i = 0; i < rows; ++i) {
    // Rows 3, 10, 17 and so on get a null in both Code and Note.
    const bool gap = i % 7 == 3;  // nulls here and there
    // Row 3, for example, gets a null Code, Small 3, the name with the line break followed by "
    // 3", a null Note, When 40001.0, Flag false, Currency{375} and a null Memo. Code runs from
    // -300 to 399, and every fiftieth row has a memo of 300 characters or more.
    writer.AddRow({
        jet::Null{},
        gap ? jet::Value(jet::Null{}) : jet::Value(std::int64_t{-300 + i % 700}),
        std::int64_t{i % 256},
        std::string(kNames[i % 6]) + " " + std::to_string(i),
        gap ? jet::Value(jet::Null{}) : jet::Value(std::string(kNames[(i + 1) % 6])),
        jet::DateTime{40000.0 + static_cast<double>(i) / 3.0},
        i % 2 == 0,
        jet::Currency{i * 125},
        0.1 * static_cast<double>(i),
        i % 50 == 0 ? jet::Value(std::string(300 + i % 900, 'm')) : jet::Value(jet::Null{}),
    });
  }
  writer.Finish();
}

void Write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void Dump(const std::string& path, const std::string& name) {
  auto db = jet::Database::Open(path);
  auto table = db->OpenTable(name);
  const auto& columns = table->columns();
  core::CharBuffer out;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out.Append(',');
    query_tool::AppendCsvName(out, columns[i].name);
  }
  out.Append('\n');
  auto rows = table->Rows();
  // One slot per column, used again for each row.
  std::vector<jet::Value> values(columns.size());
  while (rows->Next()) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) out.Append(',');
      rows->Read(i, values[i]);
      query_tool::AppendCsvField(out, values[i]);
    }
    out.Append('\n');
    // Tested only after a whole row, so a piece can exceed 16 KiB but does not end inside a row.
    // If Read throws, the rows gathered since the last piece are not written.
    if (out.size() >= 16 * 1024) {
      Write(out.view());
      out.clear();
    }
  }
  // The rest that did not fill a piece; for a table without rows this is just the header line.
  Write(out.view());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: kaldora_dump_reference make OUT ROWS | dump FILE TABLE\n");
    return 2;
  }
  try {
    const std::string command = argv[1];
    if (command == "make") {
      Make(argv[2], std::stoll(argv[3]));
    } else {
      // Any command other than "make" is taken as a dump.
      Dump(argv[2], argv[3]);
    }
  } catch (const std::exception& e) {
    // Pushes out the rows already written before the error text, so the order holds when both
    // streams go to one place.
    std::fflush(stdout);
    std::fprintf(stderr, "kaldora-query: %s\n", lookup::ErrorText(e, argv[2]).c_str());
    return 1;
  }
  return 0;
}
