// Runs a parsed SELECT over one table: the WHERE condition is evaluated on the table's row
// cursor, decoding only the columns it needs; only the rows that match are kept. The result reads
// rows through a cursor of `table`, so the table must outlive it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/index_plan.h"
#include "db/row_slots.h"
#include "db/select_statement.h"
#include "jet/database.h"

namespace db {

// The matching rows: a static snapshot. Only where each row is is kept, and each value is
// decoded the first time it is read (every value was checked while the table was read; a row
// whose pages the file source let go is read from the file again, and that throws
// jet::IoError when the file changed since it was opened).
class ResultSet {
 public:
  std::vector<jet::Column> columns;
  std::size_t row_count = 0;

  const jet::Value& at(std::size_t row, std::size_t column) const { return Decoded(row, column); }
  // The value at() gives, for a caller that reads it once: read anew into `scratch` (which
  // holds it until the next call for it) when the set has not decoded it yet.
  const jet::Value& ReadOnce(std::size_t row, std::size_t column, jet::Value& scratch) const {
    if (const auto* cells = decoded_.Find(row);
        cells != nullptr && *cells && (*cells)[column].read) {
      return (*cells)[column].value;
    }
    SeekTo(row);
    cursor_->Read(table_columns_[column], scratch);
    return scratch;
  }
  // Lets go of the values of `row` decoded so far; the next at() decodes them again.
  void Forget(std::size_t row) const {
    if (auto* cells = decoded_.Find(row); cells != nullptr && *cells) spare_ = std::move(*cells);
  }

 private:
  friend class SelectRunner;
  friend class SelectScan;
  struct Cell {
    jet::Value value;
    bool read = false;
  };
  const jet::Value& Decoded(std::size_t row, std::size_t column) const;
  void SeekTo(std::size_t row) const {
    if (cursor_row_ == row) return;
    cursor_->Seek(positions_[row]);
    cursor_row_ = row;
  }

  std::vector<std::uint64_t> positions_;
  std::vector<std::size_t> table_columns_;  // of each result column
  std::shared_ptr<jet::RowCursor> cursor_;
  mutable std::size_t cursor_row_ = static_cast<std::size_t>(-1);  // the row cursor_ is on
  mutable RowSlots<std::unique_ptr<Cell[]>> decoded_;
  // A forgotten row's cells, for the next row decoded: its texts keep their buffers.
  mutable std::unique_ptr<Cell[]> spare_;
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
  friend class SelectScan;
  const jet::Table& table_;
  const SelectStatement& statement_;
  std::vector<jet::Column> result_columns_;
  std::vector<std::size_t> result_indexes_;  // into table_.columns()
};

// What Run does, a part at a time, so that the first rows can be shown before the table is
// read to its end: each step appends the rows it finds to `result`, in table order, so in the
// end it holds what Run returns. While the scan goes on, the result reads its rows through a
// cursor of its own.
class SelectScan {
 public:
  // Compiles the condition as Run does (and throws what it throws). `runner` (with its table
  // and statement) must outlive the scan, `result` must outlive its steps.
  SelectScan(const SelectRunner& runner, const std::vector<BoundParameter>& parameters,
             ResultSet& result);
  ~SelectScan();
  SelectScan(const SelectScan&) = delete;
  SelectScan& operator=(const SelectScan&) = delete;

  // Reads on until `matches` more rows matched or `rows` more table rows were read, or to the
  // table's end (rows the cursor passes over for a text's prefix, at most 15 for each row it
  // gives, are not counted: they cost a fraction of a row's test). Returns false once the table is
  // read to its end. Throws what Run throws; the result then holds the rows found before. A
  // condition an index seek serves (see PlanIndexSeek) reads the index first, for about `rows`
  // times a few entries a step, and then the rows it names as a scan does.
  bool Step(std::size_t matches, std::size_t rows);
  bool done() const { return done_; }

 private:
  struct State;
  const SelectRunner& runner_;
  ResultSet& result_;
  std::unique_ptr<State> state_;
  bool seek_planned_ = false;
  bool done_ = false;
};

}  // namespace db
