// A database held in memory, with the reader's interface: for running queries over tables built
// in code (tests, benchmarks) without a file.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "jet/database.h"

namespace db {

class MemoryDatabase : public jet::Database {
 public:
  using Row = std::vector<jet::Value>;

  // Adds a table; every row holds one value per column (shorter rows read null at the end).
  // Column numbers are given in order. Returns the row list to append to.
  std::vector<Row>& AddTable(std::string name, std::vector<jet::Column> columns);

  jet::Version version() const override { return jet::Version::kJet4; }
  std::vector<std::string> TableNames() const override;
  std::unique_ptr<jet::Table> OpenTable(std::string_view name) const override;
  bool Refresh() override { return false; }

 private:
  struct Stored {
    std::string name;
    std::vector<jet::Column> columns;
    std::vector<Row> rows;
  };
  std::vector<std::unique_ptr<Stored>> tables_;
};

// A column description for MemoryDatabase::AddTable.
jet::Column MakeColumn(std::string name, jet::ColumnType type, bool autonumber = false);

}  // namespace db
