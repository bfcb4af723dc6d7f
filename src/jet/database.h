// Read-only access to a Jet 3 or Jet 4 database file (.mdb).
//
// A Database holds its catalog and a cache of the file's pages, read as they are needed: of
// a large file, pages a scan let go are read again when needed again.
// Nothing is ever written to the file and no lock file is made. Every offset, length and
// count taken from the file is checked: a malformed file raises FormatError, never reads
// out of bounds. A file changed by another program after it was opened is not mixed with
// what was read before: a scan over it raises IoError, until Refresh.
// Not thread-safe: use one Database from one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jet/column.h"
#include "jet/errors.h"
#include "jet/file_source.h"
#include "jet/format.h"
#include "jet/index.h"
#include "jet/row_cursor.h"
#include "jet/stored_prefix.h"
#include "jet/value.h"

namespace jet {

class Table;

class Database {
 public:
  // Opens a database. With a database password set in the file, `password` must match
  // it (PasswordError otherwise); a file without one opens with any password.
  // Throws FormatError for a file that is not a Jet database (an ACE .accdb file gets
  // its own clear message) and IoError for a file that cannot be read.
  static std::unique_ptr<Database> Open(const std::string& path, std::string_view password = {});
  // `cache_limit`: about how many bytes of the file's pages are kept in memory (see Pages).
  static std::unique_ptr<Database> Open(std::unique_ptr<FileSource> source,
                                        std::string_view password = {},
                                        std::size_t cache_limit = 0);
  virtual ~Database() = default;

  virtual Version version() const = 0;
  // User tables in catalog order; system tables are left out.
  virtual std::vector<std::string> TableNames() const = 0;
  // Table names compare case-insensitively, as Jet compares them. Throws NotFoundError.
  virtual std::unique_ptr<Table> OpenTable(std::string_view name) const = 0;
  // Re-reads the file when another program has changed it since it was read; true if it
  // did. Tables opened before a refresh must not be used after it.
  virtual bool Refresh() = 0;
};

class Table {
 public:
  virtual ~Table() = default;
  virtual const std::string& name() const = 0;
  virtual const std::vector<Column>& columns() const = 0;
  // Index into columns() of the column named `name` (case-insensitive), or -1.
  virtual int FindColumn(std::string_view name) const = 0;
  // Row count from the table definition (a hint; the cursor is the truth).
  virtual std::uint32_t row_count_hint() const = 0;
  std::unique_ptr<RowCursor> Rows() const { return Rows({}); }
  // The same rows, less those whose text in a column of `prefixes`, as stored, cannot begin
  // with that column's prefix (the speed-up of jet/stored_prefix.h); a row it cannot tell of
  // (a null, a text whose first units are no plain characters, a Jet 3 file, a column of
  // another type) it gives, for the caller's own test. It passes over no more than 15 rows in
  // a row and gives the next whatever its text, so that a caller that bounds its work by the
  // rows it is given bounds the rows read. Seek returns to any row of the table. Throws
  // std::out_of_range for a column beyond the columns.
  virtual std::unique_ptr<RowCursor> Rows(std::vector<ColumnPrefix> prefixes) const = 0;
  // The table's real indexes, in the order the definition lists them.
  virtual const std::vector<Index>& indexes() const {
    static const std::vector<Index> none;
    return none;
  }
  // A cursor over the entries of an index whose keys lie in `range`. The index's pages are
  // checked as they are read: a damaged one fails the cursor with FormatError, as a damaged
  // row fails a scan. Throws Error for a range the index cannot serve (see IndexRange).
  virtual std::unique_ptr<IndexCursor> Seek(const IndexRange& /*range*/) const {
    throw Error("The table \"" + name() + "\" has no index to seek through");
  }
};

}  // namespace jet
