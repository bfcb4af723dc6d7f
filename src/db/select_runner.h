// Runs a parsed SELECT over one table: the WHERE condition is evaluated on the table's row
// cursor, decoding only the columns it needs and only as far as it needs them; only the rows
// that match are kept.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/select_statement.h"
#include "jet/database.h"

namespace db {

// The matching rows, kept in memory: a static snapshot.
struct ResultSet {
  std::vector<jet::Column> columns;
  std::size_t row_count = 0;
  std::vector<jet::Value> cells;  // row after row, columns.size() values each

  const jet::Value& at(std::size_t row, std::size_t column) const {
    return cells[row * columns.size() + column];
  }
};

struct BoundParameter {
  std::string name;
  jet::Value value;  // Null when not bound
};

class SelectRunner {
 public:
  // Resolves the selected columns (QueryError for one the table lacks). `table` and
  // `statement` must outlive the runner.
  SelectRunner(const jet::Table& table, const SelectStatement& statement);
  ~SelectRunner();

  // The columns the result will have, known before any row is read.
  const std::vector<jet::Column>& result_columns() const { return result_columns_; }

  // Compiles the condition with these parameter values (every LIKE pattern once), then reads
  // the table once. Throws QueryError (a column the table lacks, a parameter without a value,
  // a comparison of unlike kinds), PatternError, or jet::Error for a malformed row.
  ResultSet Run(const std::vector<BoundParameter>& parameters) const;

  struct Program;  // the compiled condition; defined with the runner

 private:
  const jet::Table& table_;
  const SelectStatement& statement_;
  std::vector<jet::Column> result_columns_;
  std::vector<std::size_t> result_indexes_;  // into table_.columns()
};

}  // namespace db
