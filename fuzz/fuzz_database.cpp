// libFuzzer target: any bytes opened as a database, every table listed, every row read
// and every value formatted, every index sought through whole and by a key. A malformed file may only end in jet::Error; anything else
// (another exception, a sanitizer report, a hang) is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "jet/char_buffer.h"
#include "jet/csv_row_writer.h"
#include "jet/database.h"
#include "jet/text.h"
#include "jet/value_format.h"

namespace {

// Each index whole, then (where its first column is an integer) the keys equal to 1 with the
// next column from 0 up, each row read.
void SeekEveryIndex(const jet::Table& table) {
  for (std::size_t i = 0; i < table.indexes().size(); ++i) {
    for (const jet::IndexRange& range : {jet::IndexRange{.index = i, .equal = {}},
                                         jet::IndexRange{.index = i, .equal = {1}, .low = 0}}) {
      try {
        auto rows = table.Seek(range);
        while (rows->Next()) {
          for (std::size_t c = 0; c < table.columns().size(); ++c) rows->Get(c);
        }
      } catch (const jet::Error&) {
        // A damaged index, or a range it cannot serve: the next one is tried.
      }
    }
  }
}

void ReadEverything(const std::uint8_t* data, std::size_t size, std::string_view password) {
  std::string line;
  auto db = jet::Database::Open(jet::MemorySource(std::vector<std::uint8_t>(data, data + size)),
                                password);
  for (const std::string& name : db->TableNames()) {
    try {
      auto table = db->OpenTable(name);
      const std::size_t columns = table->columns().size();
      // Row facts (gathered on the second request, here a few rows at a time) come from the
      // same rows, or not at all.
      bool pending = false;
      (void)table->FactsInSteps(3, pending);
      do {
        (void)table->FactsInSteps(3, pending);
      } while (pending);
      // The tests a scan leaves to the cursor, a few rows at a time.
      std::vector<jet::RowCursor::RowTest> tests(columns);
      for (std::size_t i = 0; i < columns; ++i) {
        tests[i].column = i;
        tests[i].integer = i % 2 == 0;  // an integer test first: the cursor prefilters rows by it
        tests[i].low = 0;
      }
      auto tested = table->Rows();
      for (std::size_t left = 3; tested->NextWhere(tests, left) != jet::RowCursor::Reached::kEnd; left = 3) {
      }
      // The rows as dump writes them, through the runs of pages it may give to threads.
      try {
        jet::CsvRowWriter writer(table->columns());
        jet::CharBuffer lines;
        for (const auto& part : table->PartRows(2)) {
          while (part->Next()) {
            lines.clear();
            writer.AppendRow(*part, lines);
          }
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
          rows->Check(i);
          const std::uint8_t* text = nullptr;
          std::size_t length = 0;
          if (rows->ReadStoredText(i, text, length) == jet::RowCursor::StoredText::kJet4) {
            jet::Jet4TextReader reader(text, length);
            for (char32_t c = 0; reader.Next(c);) {
            }
          }
          rows->Read(i, reused);
          jet::AppendCsvField(line, reused);
        }
        positions.push_back(rows->Position());
      }
      // Rows read once are read again from where they were, last first.
      for (std::size_t k = positions.size(); k-- > 0;) {
        rows->Seek(positions[k]);
        for (std::size_t i = 0; i < columns; ++i) rows->Get(i);
      }
      SeekEveryIndex(*table);
    } catch (const jet::Error&) {
      // One bad table must not hide the others.
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    ReadEverything(data, size, {});
  } catch (const jet::PasswordError&) {
    // The seeds' password, so that the protected seed's mutants get past the header.
    try {
      ReadEverything(data, size, "password");
    } catch (const jet::Error&) {
    }
  } catch (const jet::Error&) {
  }
  return 0;
}
