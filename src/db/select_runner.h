// Runs a parsed SELECT over one table: the WHERE condition is evaluated on the table's row
// cursor, decoding only the columns it needs and only as far as it needs them; only the rows
// that match are kept. The result reads rows through a cursor of `table`, so the table must
// outlive it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/select_statement.h"
#include "jet/database.h"

namespace db {

// The matching rows: a static snapshot. Over a cursor that can return to a row, only where
// each row is is kept, and its values are decoded the first time one of them is read (every
// value was checked while the table was read, so a read throws nothing but bad_alloc).
class ResultSet {
 public:
  std::vector<jet::Column> columns;
  std::size_t row_count = 0;

  const jet::Value& at(std::size_t row, std::size_t column) const {
    if (positions_.empty()) return cells_[row * columns.size() + column];
    return Decoded(row)[column];
  }
  // Lets go of the values of `row` decoded so far; the next at() decodes them again.
  void Forget(std::size_t row) const {
    if (row < decoded_.size()) decoded_[row].reset();
  }

 private:
  friend class SelectRunner;
  const jet::Value* Decoded(std::size_t row) const;

  std::vector<jet::Value> cells_;  // row after row, columns.size() values each
  std::vector<std::uint64_t> positions_;
  std::vector<std::size_t> table_columns_;   // of each result column
  std::shared_ptr<jet::RowCursor> cursor_;
  mutable std::vector<std::unique_ptr<jet::Value[]>> decoded_;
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
  // Runs the program over the table's row facts when it tests nothing else; false (and
  // nothing done) when it cannot.
  bool RunOverFacts(const Program& program, jet::RowCursor& cursor, ResultSet& result) const;

  const jet::Table& table_;
  const SelectStatement& statement_;
  std::vector<jet::Column> result_columns_;
  std::vector<std::size_t> result_indexes_;  // into table_.columns()
};

}  // namespace db
