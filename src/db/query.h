// A query object as the lookup windows use it: text given as lines with named parameters,
// a fixed set of field objects, opened over the program's connection into a static snapshot.
//
// The language: SELECT * or a column list, FROM one table, an optional WHERE with AND, OR,
// NOT and parentheses over comparisons (= <> < <= > >=), LIKE, IS [NOT] NULL; operands are
// column names (bare or in brackets, compared without regard to case), named parameters
// (:name), numbers and quoted texts ('...' or "..."). Text compares without regard to case
// for Latin and Cyrillic letters; a comparison or LIKE with a null is never true. LIKE takes
// %, _, # (one digit) and [list] / [!list] classes with ranges.
//
// Parameter values are bound by value: whatever a text parameter holds is data (a LIKE
// pattern at most), never part of the query text. Not thread-safe: one thread per query.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"
#include "db/field_def.h"
#include "db/query_error.h"
#include "jet/database.h"
#include "jet/value.h"

namespace db {

class Query;

class CalcRecord;

// Fills the calculated fields of one row. Called at most once per row, the first time one of
// its calculated values is read (so only for rows that are shown). Calculated fields it does
// not set stay empty.
using CalcFieldsHandler = std::function<void(CalcRecord& record)>;

class Query {
 public:
  // `name` names the query in error texts ("ADOQuery1").
  explicit Query(std::string name = "ADOQuery1");
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  const std::string& name() const { return name_; }

  // The connection Open() runs over; not owned, must outlive the query's use of it.
  void set_connection(Connection* connection) { connection_ = connection; }

  // The text, one line at a time. Every change re-derives the parameters from the text: their
  // names in order of first appearance, each without a value. A text that does not parse is
  // accepted here; Open() reports it.
  void ClearText();
  void AddLine(std::string_view line);
  void SetText(const std::vector<std::string>& lines);
  const std::vector<std::string>& lines() const { return lines_; }

  // Parameter names (without the colon) in order of first appearance in the text.
  const std::vector<std::string>& parameter_names() const { return parameter_names_; }
  // Binds a value by name (case-insensitive). Throws ParameterError for a name the text does
  // not have. Changing a value does not change an open result; the next Open() uses it.
  void SetParameter(std::string_view name, std::string value);
  void SetParameter(std::string_view name, std::int64_t value);

  // The field objects. With none defined, the fields are the result's columns as they come,
  // each of the kind that suits it (that list lives until the next Open or Close). Set them
  // while the query is closed.
  void SetFields(std::vector<FieldDef> fields);
  const std::vector<FieldDef>& fields() const;
  void set_calc_fields_handler(CalcFieldsHandler handler) { calc_handler_ = std::move(handler); }

  // Closes, then runs the text over the connection's database (letting a closed connection try
  // to open itself, see Connection::database()) and keeps every matching row. Throws
  // SyntaxError, PatternError, ParameterError, FieldError or jet::Error; the query then stays
  // closed. Requires a connection to be set.
  void Open() { Open(RequireConnection().database()); }
  // The same over a given database.
  void Open(const jet::Database& database);
  void Close();
  // Closes the query as Close() does, but keeps its rows until FreeClosedRows(): the rows of
  // a large result take milliseconds to free, which a window would rather spend after it has
  // shown the next search's rows.
  void CloseKeepingRows();
  void FreeClosedRows();
  bool active() const { return active_; }

  // As Open(), except that the table is read only until `first_rows` rows matched, or
  // `table_rows` rows of it were read, or to its end, so that they can be shown at once;
  // FetchMore() reads on. In the end the rows, and their order, are Open()'s; record_count()
  // counts those read so far.
  void OpenFirst(std::size_t first_rows, std::size_t table_rows = static_cast<std::size_t>(-1)) {
    OpenFirst(RequireConnection().database(), first_rows, table_rows);
  }
  void OpenFirst(const jet::Database& database, std::size_t first_rows,
                 std::size_t table_rows = static_cast<std::size_t>(-1));
  // Reads at most `table_rows` more rows of the table. Returns fetching(). Throws what Open()
  // throws, and the query is closed then. Does nothing on a closed query.
  bool FetchMore(std::size_t table_rows);
  // True while an open query has part of its table still to read.
  bool fetching() const;

  // Open query only (throw std::logic_error when closed, std::out_of_range for a bad index).
  std::size_t record_count() const;
  // Index into fields() of the field named `name` (case-insensitive), or -1.
  int FindField(std::string_view name) const;
  // Value of field `field` in row `row`; a calculated field's value is a text (std::string).
  // The first read of a row's calculated field runs the calc handler, and passes on what it
  // throws. A row read from the file again (see ResultSet) throws jet::IoError when the file
  // changed since the search. References stay valid until the next Open or Close.
  const jet::Value& value(std::size_t row, std::size_t field) const;
  const jet::Value& value(std::size_t row, std::string_view field_name) const;
  // The value as a grid cell shows it (jet::FormatValue): text as it is, integers in decimal,
  // a date-time as YYYY-MM-DD hh:mm:ss, null as an empty text.
  // Lets go of what reading row `row` kept (its decoded and calculated values), for a
  // caller that reads each row once: the next read makes them again.
  void ForgetRow(std::size_t row) const;
  std::string DisplayText(std::size_t row, std::size_t field) const;

 private:
  struct Result;
  Connection& RequireConnection();
  void ReparseParameters();
  void FillCalculated(std::size_t row) const;
  const Result& RequireOpen() const;
  friend class CalcRecord;

  std::string name_;
  Connection* connection_ = nullptr;
  std::vector<std::string> lines_;
  std::vector<std::string> parameter_names_;
  std::vector<jet::Value> parameter_values_;  // Null until bound
  std::vector<FieldDef> fields_;
  CalcFieldsHandler calc_handler_;
  bool active_ = false;
  std::unique_ptr<Result> result_;
  std::unique_ptr<Result> closed_rows_;  // see CloseKeepingRows
};

// The current row as a calc handler sees it: field values read by name, calculated fields set
// by name. Valid only during the call.
class CalcRecord {
 public:
  // Value of the field (or, with no field objects defined, result column) named `name`.
  // Throws FieldError for a name the query does not have.
  const jet::Value& Get(std::string_view name) const;
  // Sets the calculated field named `name`. Throws FieldError for any other name.
  void Set(std::string_view name, std::string text);
  // The same by index into the query's fields() (for a handler that found its fields once):
  // Get throws std::out_of_range for an index beyond them; Text gives the calculated
  // field's text, empty, to write into (it keeps the buffer of the row it was used for
  // before), and throws FieldError for a field that is not calculated.
  const jet::Value& Get(std::size_t field) const;
  std::string& Text(std::size_t field);

 private:
  friend class Query;
  CalcRecord(const Query& query, const Query::Result& result, std::size_t row)
      : query_(query), result_(result), row_(row) {}
  const Query& query_;
  const Query::Result& result_;  // the open query's, which outlives the record
  std::size_t row_;
};

}  // namespace db
