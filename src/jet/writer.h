// Creates a new Jet 4 database file (.mdb) of tables and their indexes.
//
// Tables are written one after another and their rows are streamed: a table's rows go to
// disk page by page as they arrive, so a table of millions of rows needs memory only for
// its current pages. The file is built under a temporary name beside the target and
// replaces the target only when Finish() succeeds; a writer destroyed before that removes
// its temporary file and leaves any existing target untouched.
//
// The file carries the catalog (MSysObjects) with the system containers and the empty
// system tables MSysACEs, MSysQueries and MSysRelationships, the global usage map and a
// usage map per table, as Jet 4 expects. A table may have indexes on integer columns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jet/errors.h"
#include "jet/value.h"

namespace jet {

struct ColumnDef {
  std::string name;  // UTF-8, 1 to 64 characters
  ColumnType type{};
  // Text: characters, 1 to 255 (0 = 255). Binary: bytes, 1 to 510 (0 = 255). Other types
  // have a fixed size and ignore it.
  std::uint16_t length = 0;
  // Long Integer only: the column numbers rows 1, 2, 3 ... A null value in such a column
  // takes the next number; an explicit number is kept and later numbers continue above it.
  bool autonumber = false;
};

// An index, not unique, ascending on each of its columns: Byte, Integer or Long Integer
// columns of its table, 1 to 10, named in key order. Its entries are kept in memory (about
// 18 bytes a row for two Long Integers) until the table is complete.
struct IndexDef {
  std::string name;  // 1 to 64 characters, as a column name
  std::vector<std::string> columns;
};

struct WriterOptions {
  // Database password, at most 20 characters; empty = none. It is stored in the file in
  // Jet's own reversible form, which protects nothing against a reader of the file.
  std::string password;
  // Creation date stored in the header (days since 1899-12-30); 0 = the current time.
  double creation_date = 0;
};

class DatabaseWriter {
 public:
  // Starts a new file that will replace `path` (UTF-8) on Finish(). Throws IoError.
  explicit DatabaseWriter(const std::string& path, WriterOptions options = {});
  ~DatabaseWriter();
  DatabaseWriter(const DatabaseWriter&) = delete;
  DatabaseWriter& operator=(const DatabaseWriter&) = delete;

  // Starts a table; the previous table, if any, is complete. Throws Error for a duplicate
  // or invalid name, an unsupported column type, an index on a column the table lacks or of
  // another type, or a definition that does not fit.
  void BeginTable(const std::string& name, const std::vector<ColumnDef>& columns,
                  const std::vector<IndexDef>& indexes = {});

  // Appends a row to the current table: one value per column, in column order. Accepted
  // values: Boolean bool; Byte, Integer, Long Integer int64_t in range; Currency Currency;
  // Single float; Double double; Date/Time DateTime; Text and Memo UTF-8 std::string (Text
  // within the column's length); Binary and OLE Bytes; GUID Guid. Null is allowed in every
  // column except Boolean. Throws Error naming the column for any other value; the row is
  // then not written and the writer stays usable.
  void AddRow(const std::vector<Value>& row);

  // Completes the file and moves it into place. Throws IoError.
  void Finish();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace jet
