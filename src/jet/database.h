// Read-only access to a Jet 3 or Jet 4 database file (.mdb).
//
// A Database holds the file's bytes (mapped, or each part read from the file once, when
// first needed) and its catalog. Nothing is ever written to the file and no lock file is
// made. Every offset, length and count taken from the file is checked: a malformed file
// raises FormatError, never reads out of bounds. A file changed by another program after it
// was opened is not mixed with what was read before: a scan over it raises IoError, until
// Refresh.
// Not thread-safe: use one Database from one thread at a time (the cursors of
// Table::PartRows excepted).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "jet/errors.h"
#include "jet/index.h"
#include "jet/value.h"

namespace jet {

// The bytes of a database file. Implementations: a file read in pieces as they are first
// needed (OpenFileSource), or bytes already in memory (tests, fuzzing).
class FileSource {
 public:
  virtual ~FileSource() = default;
  // All the bytes (a source that reads lazily reads the rest of the file first).
  virtual const std::uint8_t* data() const = 0;
  virtual std::size_t size() const = 0;
  // The bytes [offset, offset + length), which lie within size(); they stay valid as long
  // as the source. A lazy source reads them on first use and throws IoError when it cannot
  // (the file has changed since it was opened, for one).
  virtual const std::uint8_t* Range(std::size_t offset, std::size_t /*length*/) const {
    return data() + offset;
  }
  // True when the file on disk may differ from these bytes (size or time changed).
  virtual bool Changed() const { return false; }
  // True when all the bytes are in memory already and reading them changes nothing in the
  // source, so that several threads may read them at once.
  virtual bool InMemory() const { return false; }
  // Throws IoError when bytes already handed out may have changed under the reader since
  // the source was opened (a mapped file written in place or cut short): called when a scan
  // ends, so that its rows are all of one version of the file.
  virtual void CheckUnchanged() const {}
};

// Opens a file read-only, sharing read, write and delete with other programs.
// `path` is UTF-8. Throws IoError when the file cannot be opened or read.
std::unique_ptr<FileSource> OpenFileSource(const std::string& path);
std::unique_ptr<FileSource> MemorySource(std::vector<std::uint8_t> bytes);

struct Column {
  std::string name;          // UTF-8
  ColumnType type{};
  std::uint8_t raw_type = 0; // the code as stored (types we do not know keep theirs)
  std::uint16_t number = 0;  // column number within the row layout
  std::uint16_t length = 0;  // declared length in bytes (text: J4 bytes = 2 x characters)
  bool fixed = false;
  bool autonumber = false;
  bool nullable = true;
  std::uint8_t precision = 0;  // Numeric only
  std::uint8_t scale = 0;      // Numeric only
  std::uint8_t flags = 0;      // descriptor flags as stored (0x01 fixed, 0x04 autonumber, ...)
};

enum class Version { kJet3, kJet4 };

class Table;

class Database {
 public:
  // Opens a database. With a database password set in the file, `password` must match
  // it (PasswordError otherwise); a file without one opens with any password.
  // Throws FormatError for a file that is not a Jet database (an ACE .accdb file gets
  // its own clear message) and IoError for a file that cannot be read.
  static std::unique_ptr<Database> Open(const std::string& path, std::string_view password = {});
  static std::unique_ptr<Database> Open(std::unique_ptr<FileSource> source,
                                        std::string_view password = {});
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
  // Value of column `index` (into Table::columns()) of the current row. Throws
  // FormatError for a malformed value, jet::Error when there is no current row and
  // std::out_of_range for an index beyond the columns.
  virtual Value Get(std::size_t index) = 0;

  // As Get, into `out`, reusing the storage it holds (a text keeps its buffer): for scans
  // that read the same column of many rows.
  virtual void Read(std::size_t index, Value& out) { out = Get(index); }
  // As Read, except that a text may stop after its first `characters` characters: enough
  // to test how it begins.
  virtual void ReadPrefix(std::size_t index, std::size_t /*characters*/, Value& out) { Read(index, out); }
  // Throws what Get would throw for this column of the current row, at less cost (a text
  // is not decoded).
  virtual void Check(std::size_t index) { (void)Get(index); }
  // Check of each of `indexes`, in order.
  virtual void CheckAll(const std::vector<std::size_t>& indexes) {
    for (std::size_t index : indexes) Check(index);
  }
  // IsNull(Get(index)) without decoding the value (its place in the row is still checked).
  virtual bool IsNull(std::size_t index) { return jet::IsNull(Get(index)); }
  // The stored bytes of a text value, for reading with Jet4TextReader without decoding:
  // kJet4 with `data` and `length` set for a Jet 4 Text value held in the row, kNull for a
  // null, kOther when the value is to be read with Read (another type, a Jet 3 file).
  enum class StoredText { kNull, kJet4, kOther };
  virtual StoredText ReadStoredText(std::size_t /*index*/, const std::uint8_t*& /*data*/,
                                    std::size_t& /*length*/) {
    return StoredText::kOther;
  }
  // True with the value in `out` when Get would give an integer (Byte, Integer, Long
  // Integer); false for a null or any other value.
  virtual bool ReadInteger(std::size_t index, std::int64_t& out) {
    const Value v = Get(index);
    const auto* i = std::get_if<std::int64_t>(&v);
    if (i != nullptr) out = *i;
    return i != nullptr;
  }

  // What a text column's values must be to pass a RowTest (a LIKE pattern, say).
  class TextTest {
   public:
    virtual ~TextTest() = default;
    // Whether the text a Jet 4 Text value stores in the row (see Jet4TextReader) passes.
    virtual bool PassesJet4(const std::uint8_t* data, std::size_t length) const = 0;
    // Whether a text (UTF-8) passes, for a value held any other way.
    virtual bool Passes(std::string_view text) const = 0;
  };
  // A test a scan can leave to the cursor. A row fails it when the column is null, or (with
  // `integer`) holds an integer below `low` or above `high`, or (with `text`) holds a text
  // that `text` does not pass or a value that is no text. A text not stored as Jet 4 text is
  // read into `read` (kept from row to row, so that it keeps its buffer).
  struct RowTest {
    std::size_t column = 0;
    bool integer = false;
    std::int64_t low = INT64_MIN;
    std::int64_t high = INT64_MAX;
    const TextTest* text = nullptr;
    Value* read = nullptr;
  };
  enum class Reached { kRow, kEnd, kLimit };
  // As Next, passing over the rows that fail one of `tests` (tested in their order with
  // IsNull, ReadInteger, ReadStoredText and Read, throwing what they throw). Each row read,
  // passed over or not, takes one from `rows_left`: kLimit when none is left before a row
  // that passes.
  virtual Reached NextWhere(const std::vector<RowTest>& tests, std::size_t& rows_left) {
    while (rows_left > 0) {
      --rows_left;
      if (!Next()) return Reached::kEnd;
      if (Passes(tests)) return Reached::kRow;
    }
    return Reached::kLimit;
  }

  // Where the current row is, to come back to it with Seek; kNoPosition from a cursor that
  // cannot come back.
  static constexpr std::uint64_t kNoPosition = ~std::uint64_t{0};
  virtual std::uint64_t Position() const { return kNoPosition; }
  // Makes the row at `position` (from Position() of a cursor over the same table of the
  // same database) the current one. Throws jet::Error for a position it cannot have given.
  virtual void Seek(std::uint64_t /*position*/) { throw Error("This cursor cannot return to a row"); }

 protected:
  bool Passes(std::span<const RowTest> tests) {
    for (const RowTest& t : tests) {
      if (t.text != nullptr) {
        if (!PassesText(t)) return false;
        continue;
      }
      if (!t.integer) {
        if (IsNull(t.column)) return false;
        continue;
      }
      std::int64_t value = 0;
      if (!ReadInteger(t.column, value) || value < t.low || value > t.high) return false;
    }
    return true;
  }
  bool PassesText(const RowTest& t) {
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    switch (ReadStoredText(t.column, data, length)) {
      case StoredText::kNull: return false;
      case StoredText::kJet4: return t.text->PassesJet4(data, length);
      case StoredText::kOther: break;
    }
    Value own;
    Value& value = t.read != nullptr ? *t.read : own;
    Read(t.column, value);
    const auto* text = std::get_if<std::string>(&value);
    return text != nullptr && t.text->Passes(*text);
  }
};

// What a scan that tests only integers, nulls and (LIKE) texts of few distinct values needs
// of every row of a table, gathered by one pass over it and kept with the database's
// snapshot (dropped by Refresh), so later scans of such tests read arrays instead of rows.
// Bounded: 64 MiB of rows at most, 4096 distinct texts per column.
struct RowFacts {
  struct ColumnFacts {
    bool kept = false;                   // false: some row's value cannot be read (read rows then)
    std::vector<std::uint64_t> present;  // one bit per row: the value is not null
    std::vector<std::int32_t> integers;  // Byte, Integer, Long Integer: the value (0 for null)
    // Jet 4 Text with at most kMaxTexts distinct values: each row's value as the index of a
    // distinct value (0 for a null), and those values as stored, one after another; all
    // empty for other columns.
    std::vector<std::uint16_t> text_ids;
    std::string text_bytes;
    std::vector<std::uint32_t> text_ends;  // where each value ends in text_bytes

    std::size_t text_count() const { return text_ends.size(); }
    std::string_view Text(std::size_t id) const {
      const std::size_t begin = id == 0 ? 0 : text_ends[id - 1];
      return std::string_view(text_bytes).substr(begin, text_ends[id] - begin);
    }
  };
  static constexpr std::size_t kMaxTexts = 4096;
  std::size_t row_count = 0;
  std::vector<std::uint64_t> positions;  // of each row, for RowCursor::Seek
  std::vector<ColumnFacts> columns;      // parallel to Table::columns()
  // One bit per row: RowCursor::Check passes for every column (empty when not known, as for
  // a table with long values).
  std::vector<std::uint64_t> sound;

  bool Sound(std::size_t row) const { return !sound.empty() && (sound[row >> 6] >> (row & 63)) & 1; }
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
  // A cursor over the rows whose keys in an index lie in `range`, in key order (equal keys in
  // the order of their rows' places). The index's pages are checked as they are read: a
  // damaged one fails the cursor with FormatError, as a damaged row fails a scan. Throws
  // Error for a range the index cannot serve (see IndexRange).
  virtual std::unique_ptr<RowCursor> Seek(const IndexRange& /*range*/) const {
    throw Error("The table \"" + name() + "\" has no index to seek through");
  }
  // Cursors over consecutive runs of `pages` of the pages the table's map names (the last
  // run may be shorter): read one after another, their rows are those of Rows(), in the same
  // order, with the same errors. Unlike the rest of a database, they may be read at the same
  // time, each on its own thread, as long as nothing else of the database is used meanwhile.
  // Empty when the file is not wholly in memory or its pages are encrypted (both are read
  // into memory on first use), and for a table without pages: use Rows() then.
  virtual std::vector<std::unique_ptr<RowCursor>> PartRows(std::size_t /*pages*/) const { return {}; }
  // The table's row facts, gathered the second time they are asked for in this snapshot (a
  // table queried once is read once: gathering costs about two scans). Null before that, and
  // when the table cannot have them (a row that does not parse, more rows than the memory set
  // aside for them allows).
  virtual std::shared_ptr<const RowFacts> Facts() const { return nullptr; }
  // For a caller that reads in steps: as Facts(), except that where Facts() would gather the
  // facts at once, each call gathers at most `rows` more rows of them and sets `pending`
  // (giving null) until the gathering is done.
  virtual std::shared_ptr<const RowFacts> FactsInSteps(std::size_t /*rows*/, bool& pending) const {
    pending = false;
    return Facts();
  }
};

}  // namespace jet
