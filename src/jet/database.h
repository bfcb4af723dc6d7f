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
                                        std::string_view password = {}, std::size_t cache_limit = 0);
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

// A cursor over the live rows of one table, in page order (deleted rows skipped,
// overflow rows followed). Values are decoded only for the columns asked for.
class RowCursor {
 public:
  virtual ~RowCursor() = default;
  // Moves to the next row; false at the end. Throws FormatError on a malformed row.
  virtual bool Next() = 0;
  // Value of column `index` (into Table::columns()) of the current row into `out`, reusing
  // the storage it holds (a text keeps its buffer). Throws FormatError for a malformed value,
  // jet::Error when there is no current row and std::out_of_range for an index beyond the
  // columns.
  virtual void Read(std::size_t index, Value& out) = 0;
  Value Get(std::size_t index) {
    Value out;
    Read(index, out);
    return out;
  }
  // IsNull(Get(index)) without decoding the value (its place in the row is still checked).
  virtual bool IsNull(std::size_t index) = 0;

  // The speed-up of jet/stored_prefix.h: whether the text of column `index` begins with
  // `prefix`, told from its stored bytes; kUndecided when Read must tell (a null, another
  // type, a Jet 3 file, a cursor without stored bytes).
  virtual StoredPrefix::Verdict StartsWith(std::size_t /*index*/, const StoredPrefix& /*prefix*/) {
    return StoredPrefix::Verdict::kUndecided;
  }

  // Where the current row is, to come back to it with Seek; kNoPosition from a cursor that
  // cannot come back.
  static constexpr std::uint64_t kNoPosition = ~std::uint64_t{0};
  virtual std::uint64_t Position() const { return kNoPosition; }
  // Makes the row at `position` (from Position() of a cursor over the same table of the
  // same database) the current one. Throws jet::Error for a position it cannot have given.
  virtual void Seek(std::uint64_t /*position*/) {
    throw Error("This cursor cannot return to a row");
  }
};

// A cursor over the entries of an index seek, in key order (equal keys in the order of their
// rows' places): each names a row, read when a value of it is asked for. Its positions are
// the row's page number << 16 | the row's number on its page, below 256, as every cursor of
// the table gives them; they ascend in table order.
class IndexCursor : public RowCursor {
 public:
  // The entries of another range of the same index, from the first; ranges sought in key
  // order read few pages again. Throws as Table::Seek does.
  virtual void Aim(const IndexRange& range) = 0;
  // The index's first key column's value in the current entry; nullopt for a null. Throws
  // Error when that column is no integer column.
  virtual std::optional<std::int64_t> LeadingValue() const = 0;
  // Not virtual below: read for every entry of a long seek.
  std::uint64_t Position() const final { return position_; }

 protected:
  std::uint64_t position_ = kNoPosition;  // of the current entry's row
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
  virtual std::unique_ptr<RowCursor> Rows() const = 0;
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
