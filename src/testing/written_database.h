// Test helper: a small database written with jet::DatabaseWriter and read back from memory,
// through the reader the program uses.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "jet/database.h"
#include "jet/writer.h"
#include "testing/mdbtools.h"

namespace testing_support {

struct WrittenTable {
  std::string name;
  std::vector<jet::ColumnDef> columns;
  std::vector<std::vector<jet::Value>> rows;
  std::vector<jet::IndexDef> indexes;
};

// The bytes of a file the test wrote, the file removed.
inline std::vector<std::uint8_t> TakeBytes(const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::filesystem::remove(path);
  return bytes;
}

// The tables, in order, as a file opened from its bytes.
inline std::unique_ptr<jet::Database> WriteDatabase(const std::vector<WrittenTable>& tables) {
  static int written = 0;
  const std::filesystem::path path = TempTestPath("written-" + std::to_string(++written) + ".mdb");
  {
    jet::DatabaseWriter writer(path.string());
    for (const WrittenTable& table : tables) {
      writer.BeginTable(table.name, table.columns, table.indexes);
      for (const auto& row : table.rows) writer.AddRow(row);
    }
    writer.Finish();
  }
  return jet::Database::Open(jet::MemorySource(TakeBytes(path)));
}

}  // namespace testing_support
