// libFuzzer target: any bytes opened as a database, every table listed, every row read
// and every value formatted, every index sought through whole, by a key and under every
// first value. A malformed
// file may only end in jet::Error; anything else (another exception, a sanitizer report, a
// hang) is a finding, as is a copy of the input cut short or with a page's type changed that
// reads as sound with other rows than the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/char_buffer.h"
#include "csv_field.h"
#include "csv_row_writer.h"
#include "db/sought_rows.h"
#include "jet/database.h"

namespace {

// Each index whole, then (where its first column is an integer) the keys equal to 1 with the
// next column from 0 up, each row read.
void SeekEveryIndex(const jet::Table& table) {
  for (std::size_t i = 0; i < table.indexes().size(); ++i) {
    jet::IndexRange whole;
    whole.index = i;
    jet::IndexRange ones = whole;
    ones.equal = {1};
    ones.low = 0;
    for (const jet::IndexRange& range : {whole, ones}) {
      try {
        auto rows = table.Seek(range);
        while (rows->Next()) {
          for (std::size_t c = 0; c < table.columns().size(); ++c) rows->Get(c);
        }
      } catch (const jet::Error&) {
        // A damaged index, or a range it cannot serve: the next one is tried.
      }
    }
    // Under every value of the first column, the next from 0 up, as the number-alone lookup
    // seeks.
    jet::IndexRange rest = whole;
    rest.low = 0;
    try {
      auto rows = db::SeekPlannedRows(
          table, {db::IndexSeekPlan::Kind::kInCommonUnderEveryLeadingValue, {rest}});
      while (rows->Next()) rows->Get(0);
    } catch (const jet::Error&) {
    }
  }
}

void ReadEverything(const std::uint8_t* data, std::size_t size, std::string_view password) {
  core::CharBuffer line;
  auto db = jet::Database::Open(jet::MemorySource(std::vector<std::uint8_t>(data, data + size)),
                                password);
  for (const std::string& name : db->TableNames()) {
    try {
      auto table = db->OpenTable(name);
      const std::size_t columns = table->columns().size();
      // The rows as dump writes them.
      try {
        query_tool::CsvRowWriter writer(table->columns());
        core::CharBuffer lines;
        for (auto dumped = table->Rows(); dumped->Next();) {
          lines.clear();
          writer.AppendRow(*dumped, lines);
        }
      } catch (const jet::Error&) {
        // The scan below meets the same error.
      }
      auto rows = table->Rows();
      std::vector<std::uint64_t> positions;
      jet::Value reused;
      while (rows->Next()) {
        line.clear();
        for (std::size_t i = 0; i < columns; ++i) {
          (void)rows->IsNull(i);
          rows->Read(i, reused);
          query_tool::AppendCsvField(line, reused);
        }
        positions.push_back(rows->Position());
      }
      // Rows read once are read again from where they were, last first.
      for (std::size_t k = positions.size(); k-- > 0;) {
        rows->Seek(positions[k]);
        for (std::size_t i = 0; i < columns; ++i) rows->Get(i);
      }
      // A scan that passes over the rows whose texts, as stored, cannot begin with "a".
      std::vector<jet::ColumnPrefix> prefixes;
      for (std::size_t i = 0; i < columns; ++i) {
        if (table->columns()[i].type == jet::ColumnType::kText)
          prefixes.push_back({i, jet::StoredPrefix({{U'a', U'A', U'a', U'a'}})});
      }
      for (auto given = table->Rows(std::move(prefixes)); given->Next();) (void)given->Position();
      SeekEveryIndex(*table);
    } catch (const jet::Error&) {
      // One bad table must not hide the others.
    }
  }
}

// What the user tables of a file read as: each table's rows as CSV, or none where reading it
// fails; nothing at all when the file does not open.
struct Contents {
  std::vector<std::string> names;
  std::vector<std::optional<std::string>> tables;  // parallel to names
};

std::optional<Contents> ReadContents(const std::uint8_t* data, std::size_t size,
                                     std::string_view password) {
  Contents contents;
  std::unique_ptr<jet::Database> db;
  try {
    db = jet::Database::Open(jet::MemorySource(std::vector<std::uint8_t>(data, data + size)),
                             password);
    contents.names = db->TableNames();
  } catch (const jet::Error&) {
    return std::nullopt;
  }
  for (const std::string& name : contents.names) {
    try {
      auto table = db->OpenTable(name);
      core::CharBuffer text;
      auto rows = table->Rows();
      while (rows->Next()) {
        for (std::size_t i = 0; i < table->columns().size(); ++i)
          query_tool::AppendCsvField(text, rows->Get(i));
        text.Append('\n');
      }
      contents.tables.emplace_back(std::string(text.view()));
    } catch (const jet::Error&) {
      contents.tables.emplace_back(std::nullopt);
    }
  }
  return contents;
}

// A copy that lost bytes the file's structures lead to may fail, but what it reads must be
// what the input reads: a table read in both reads the same, and the table list is the same.
void ExpectReadAsInputOrFailed(const Contents& input, const std::vector<std::uint8_t>& copy,
                               std::string_view password, const char* damage) {
  const std::optional<Contents> read = ReadContents(copy.data(), copy.size(), password);
  if (!read) return;
  bool alike = read->names == input.names;
  for (std::size_t t = 0; alike && t < input.tables.size(); ++t) {
    if (input.tables[t] && read->tables[t] && *input.tables[t] != *read->tables[t]) alike = false;
  }
  if (!alike) {
    std::fprintf(stderr, "A copy with %s reads as sound with other rows\n", damage);
    std::abort();
  }
}

// The input cut short at a place its bytes choose, and with the type byte of a page it chooses
// changed. Every read of a page checks its type, so a table read in both never read that page.
void CheckDamagedCopies(const std::uint8_t* data, std::size_t size, std::string_view password) {
  const std::optional<Contents> input = ReadContents(data, size, password);
  if (!input || size < 2 * 4096) return;
  const std::size_t choice = std::size_t{data[size / 2]} << 8 | data[size / 3];
  const std::size_t cut = size - 1 - choice % (size - 1);
  ExpectReadAsInputOrFailed(*input, std::vector<std::uint8_t>(data, data + cut), password,
                            "its end cut off");
  const std::size_t page_size = data[0x14] == 0 ? 2048 : 4096;
  const std::size_t page = 1 + choice % (size / page_size - 1);
  std::vector<std::uint8_t> retyped(data, data + size);
  retyped[page * page_size] ^= 0x01;  // a data page becomes type 0 (its encrypted type changes too)
  ExpectReadAsInputOrFailed(*input, retyped, password, "a page type changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view password;
  try {
    ReadEverything(data, size, password);
  } catch (const jet::PasswordError&) {
    // The seeds' password, so that the protected seed's mutants get past the header.
    password = "password";
    try {
      ReadEverything(data, size, password);
    } catch (const jet::Error&) {
    }
  } catch (const jet::Error&) {
  }
  CheckDamagedCopies(data, size, password);
  return 0;
}
