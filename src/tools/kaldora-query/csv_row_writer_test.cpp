/*
 * Checks the row writer against a plain loop of Read and AppendCsvField: the same bytes are dumped
 * both ways and the two texts must match, errors included. One test writes a small table of
 * repeated, null and empty texts; the other takes the .mdb test files, first whole and then with
 * one bit flipped at a time.
 */
#include "csv_row_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "csv_field.h"
#include "jet/writer.h"
#include "testing/test_files.h"

namespace query_tool {
namespace {

using jet::ColumnType;
using jet::Database;
using jet::DatabaseWriter;
using jet::Error;
using jet::Null;
using jet::Value;
using testing_support::BorrowedSource;

// Every table of the file as CSV lines, each table ended by the error that stopped it, if
// any: by the writer, or value by value through Read and AppendCsvField.
std::string Dump(const std::vector<std::uint8_t>& bytes, bool with_writer) {
  std::string out;
  try {
    auto db =
        Database::Open(std::make_unique<BorrowedSource>(bytes.data(), bytes.size()), "password");
    for (const std::string& name : db->TableNames()) {
      out += "[" + name + "]\n";
      core::CharBuffer lines;  // what was written, kept when a row fails half-way
      // An error here ends this table only and the next one is still dumped; the outer handler
      // takes errors from opening the file or listing its tables.
      try {
        auto table = db->OpenTable(name);
        auto rows = table->Rows();
        CsvRowWriter writer(table->columns());
        std::vector<Value> values(table->columns().size());
        while (rows->Next()) {
          if (with_writer) {
            writer.AppendRow(*rows, lines);
            continue;
          }
          for (std::size_t i = 0; i < values.size(); ++i) {
            rows->Read(i, values[i]);
            if (i > 0) lines.Append(',');
            AppendCsvField(lines, values[i]);
          }
          lines.Append('\n');
        }
        out += lines.view();
      } catch (const Error& e) {
        // The unfinished line goes in ahead of the error, so both ways must also stop at the same
        // field.
        out += lines.view();
        out += std::string("error: ") + e.what() + "\n";
      }
    }
  } catch (const Error& e) {
    out += std::string("error: ") + e.what() + "\n";
  }
  return out;
}

// A text written again as the row before wrote it is still that row's own: an empty text
// first, nulls and empty texts beside each other, quotes.
TEST(CsvRowWriterTest, RepeatedTextsAreWrittenAsTheirOwn) {
  // The random number keeps runs at the same time from sharing one file.
  const std::string file =
      (std::filesystem::temp_directory_path() /
       ("kaldora-csv-repeats-" + std::to_string(std::random_device{}()) + ".mdb"))
          .string();
  {
    // The block ends the writer's life before the file is read back.
    DatabaseWriter writer(file);
    writer.BeginTable("T", {{"A", ColumnType::kText, 20}, {"B", ColumnType::kText, 20}});
    for (const auto& [a, b] :
         std::vector<std::pair<Value, Value>>{{std::string(), Null{}},
                                              {std::string(), std::string()},
                                              {Null{}, std::string("x")},
                                              {std::string("\"в\""), std::string("x")},
                                              {std::string("\"в\""), Null{}},
                                              {std::string(), std::string("x")}}) {
      writer.AddRow({a, b});
    }
    writer.Finish();
  }
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  // Closed before the removal, since Windows does not remove a file that is open this way.
  in.close();
  std::filesystem::remove(file);
  const std::string lines = Dump(bytes, true);
  // Both ways share AppendCsvField and could be wrong alike, so the literal text is compared as
  // well.
  EXPECT_EQ(lines, Dump(bytes, false));
  EXPECT_EQ(lines,
            "[T]\n\"\",\n\"\",\"\"\n,\"x\"\n\"\"\"в\"\"\",\"x\"\n\"\"\"в\"\"\",\n\"\",\"x\"\n");
}

TEST(CsvRowWriterTest, WritesWhatEachValueFormatsToAndFailsAlike) {
  SKIP_WITHOUT_TEST_FILES();
  // A fixed seed repeats the same flips as long as the files and the order the directory lists
  // them in stay the same.
  std::mt19937 random(20261222);
  for (const auto& entry : std::filesystem::directory_iterator(testing_support::TestFile(""))) {
    if (entry.path().extension() != ".mdb") continue;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> bytes = testing_support::ReadTestFile(name);
    const std::string whole = Dump(bytes, true);
    EXPECT_EQ(whole, Dump(bytes, false));
    // Without this, two dumps that both stopped early at the same error would count as a match.
    EXPECT_EQ(whole.find("error: "), std::string::npos);
    // Damaged rows: the same lines up to the same error.
    const std::size_t page = bytes[0x14] == 0 ? 2048 : 4096;
    for (int attempt = 0; attempt < 40; ++attempt) {
      // Damage starts after the third page. With 4096-byte pages and a file of 20480 bytes, the
      // start is 12288 and the remainder runs from 0 to 8192. The added 1 keeps the divisor above
      // zero for a file of three pages or less; an offset equal to the size has no byte to flip
      // and ends the attempts.
      const std::size_t at = std::min(bytes.size(), 3 * page) +
                             random() % (bytes.size() - std::min(bytes.size(), 3 * page) + 1);
      if (at >= bytes.size()) break;
      const auto flip = static_cast<std::uint8_t>(1u << (random() % 8));
      bytes[at] ^= flip;
      EXPECT_EQ(Dump(bytes, true), Dump(bytes, false)) << "byte " << at;
      // The same xor puts the bit back, so each attempt differs from the whole file by one bit.
      bytes[at] ^= flip;
    }
  }
}

}  // namespace
}  // namespace query_tool
