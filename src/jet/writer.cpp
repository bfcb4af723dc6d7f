/*
 * Builds a new Jet 4 database in a ".partial" file next to the target and moves it into place in
 * Finish. Tables are written one at a time: BeginTable closes the one before it, AddRow places
 * rows and long values on pages as they come, and index trees follow when the table ends. Finish
 * then fills the catalog, writes the usage maps and, after them, the table definitions, which
 * refer to the map rows. The catalog is therefore the first table defined but the last one filled.
 */
#include "jet/writer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

#include "core/calendar.h"
#include "core/case_folding.h"
#include "jet/coding.h"
#include "jet/header.h"
#include "jet/index_key.h"
#include "jet/writer_catalog.h"
#include "jet/writer_encoding.h"
#include "jet/writer_index.h"
#include "jet/writer_pages.h"
#include "jet/writer_row.h"
#include "jet/writer_table.h"
#include "jet/writer_usage_map.h"

namespace jet {

using namespace writer_detail;

namespace {

namespace f = format;

// Compared with the unit count that Utf8ToUcs2Le reports, not with the length of the UTF-8 text.
constexpr std::size_t kMaxPasswordCharacters = 20;
constexpr std::uint16_t kCodePage = 1252;     // of the file's sort order, English
constexpr std::size_t kChainChunkMax = 4072;  // data in one row of a long value's chain

// Runs in Impl's initializer list before the file is opened, so a password that is refused leaves
// no temporary file behind.
std::vector<std::uint8_t> PasswordBytes(const std::string& password) {
  std::size_t units = 0;
  std::vector<std::uint8_t> ucs2;
  try {
    ucs2 = Utf8ToUcs2Le(password, &units);
  } catch (const Error&) {
    throw Error("the database password is not valid UTF-8");
  }
  if (units > kMaxPasswordCharacters) throw Error("a database password has at most 20 characters");
  // Looks at whole two-byte units, since a single zero byte is normal: "A" is 41 00. A NUL unit
  // could not be told from the zero padding in the header.
  for (std::size_t i = 0; i + 1 < ucs2.size(); i += 2) {
    if (ucs2[i] == 0 && ucs2[i + 1] == 0) {
      throw Error("a database password cannot hold a NUL character");
    }
  }
  return ucs2;
}

double NowAsJetDate() {
  using namespace std::chrono;
  // The system clock counts from 1970 in UTC, so the result is UTC and not local time. Noon on
  // 1970-01-02 gives kJetDayOf1970 + 1.5.
  const double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
  return seconds / 86400.0 + static_cast<double>(core::kJetDayOf1970);
}

// Page 0 of a Jet 4 file, as Access 2000 writes it: the password is UCS-2 padded to its
// field, XORed with the truncated creation date, and the whole masked.
Page HeaderPage(double creation_date, const std::vector<std::uint8_t>& password_ucs2) {
  // The page starts zeroed, so what is not set below stays 0 up to the masking. The order matters:
  // the fields go in plain, ApplyHeaderMask then works on them, and the tail is written afterwards
  // so that it stays as given.
  Page h{};
  h[f::kPageMarker] = f::kPageMarkerValue;
  // 16 bytes take in the 15 characters and their terminating NUL.
  std::memcpy(h.data() + f::kHeaderEngineName, "Standard Jet DB", 16);
  h[f::kHeaderVersion] = f::kHeaderVersionJet4;
  static constexpr std::uint8_t kMaskedStart[24] = {0, 1, 0, 0, 1, 1, 0, 0, 2, 0, 0, 0,
                                                    3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0};
  std::memcpy(h.data() + f::kHeaderMask, kMaskedStart, sizeof kMaskedStart);
  StoreU16(h.data() + f::kHeaderCodePage, kCodePage);
  std::uint8_t date_mask[4];
  // The cast goes through int32_t because converting a negative double straight to an unsigned
  // type is undefined, and a creation date before 1899-12-30 is negative.
  StoreU32(date_mask,
           static_cast<std::uint32_t>(static_cast<std::int32_t>(std::trunc(creation_date))));
  // The padding is XORed as well, so the unused part of the field holds the repeating date bytes.
  // The date must be the same one stored below, or the password cannot be recovered from the
  // field.
  for (std::size_t i = 0; i < kFormat.password_length; ++i) {
    const std::uint8_t plain = i < password_ucs2.size() ? password_ucs2[i] : 0;
    h[f::kHeaderPassword + i] = plain ^ date_mask[i % 4];
  }
  StoreU32(h.data() + f::kHeaderSortOrderJet4, f::kSortOrderGeneral);
  StoreF64(h.data() + f::kHeaderCreationDate, creation_date);
  ApplyHeaderMask(Version::kJet4, h.data());
  static constexpr std::uint8_t kTail[8] = {0x54, 0x06, 0, 0, '4', '.', '0', 0};
  std::memcpy(h.data() + f::kHeaderTail, kTail, sizeof kTail);
  return h;
}

}  // namespace

// Holds all state between calls. Each table's state is kept until Finish, because its definition
// can be written only when all its pages and maps are known. While `open_` is set, the last
// element of `tables_` is the one that takes rows.
class DatabaseWriter::Impl {
 public:
  // The initializers depend on the order of the members: `temporary_` is made from `target_`, and
  // `file_` opens `temporary_`. The path is taken as UTF-8, which the u8string tells the
  // filesystem library. The suffix is appended to the name, so "a.mdb" becomes "a.mdb.partial".
  Impl(const std::string& path, WriterOptions options)
      : target_(std::filesystem::path(std::u8string(path.begin(), path.end()))),
        temporary_(std::filesystem::path(target_) += ".partial"),
        options_(std::move(options)),
        password_ucs2_(PasswordBytes(options_.password)),
        file_(temporary_) {
    // 0 stands for "now", so day 0 itself cannot be asked for as a creation date.
    if (options_.creation_date == 0) options_.creation_date = NowAsJetDate();
    // These two pages must be allocated before any table, because Finish writes the header to page
    // 0 and the system tables take the pages that follow.
    file_.Allocate();  // the header
    file_.Allocate();  // the global usage map
    AddSystemTables();
  }

  ~Impl() {
    // Without a completed Finish the temporary file is discarded. It is closed first because
    // Windows does not delete a file that is open, and errors are swallowed because a destructor
    // must not throw.
    if (!finished_) {
      std::error_code ignored;
      try {
        file_.Close();
      } catch (...) {
      }
      std::filesystem::remove(temporary_, ignored);
    }
  }

  void BeginTable(const std::string& name, const std::vector<ColumnDef>& columns,
                  const std::vector<IndexDef>& indexes = {}, bool system = false) {
    if (finished_) throw Error("the database is already finished");
    CheckObjectName(name, "table");
    // Names are compared case-folded, so "Orders" and "ORDERS" clash.
    if (table_names_.count(core::FoldCaseUtf8(name)) != 0)
      throw Error("table \"" + name + "\" exists already");
    if (columns.empty() || columns.size() > 255)
      throw Error("table \"" + name + "\" must have 1 to 255 columns");
    TableState t = LayOutTable(name, columns, indexes, system);
    // The definition is written only in Finish, but its pages are reserved now, because each data
    // page carries the number of the first one as its owner.
    const std::size_t pages = DefinitionPageCount(t);
    // Must come before the new table is added, as EndTable works on the last element of `tables_`.
    // It comes after the checks and the layout, so a table that is refused leaves the previous one
    // open for more rows.
    EndTable();
    // The catalog is defined first, so its definition lands on the catalog page.
    for (std::size_t i = 0; i < pages; ++i) t.tdef_pages.push_back(file_.Allocate());
    table_names_.insert(core::FoldCaseUtf8(name));
    tables_.push_back(std::move(t));
    open_ = true;
  }

  void AddRow(const std::vector<Value>& values) {
    if (!open_) throw Error("no table has been started");
    TableState& t = tables_.back();
    if (values.size() != t.columns.size()) {
      throw Error("table \"" + t.name + "\" has " + std::to_string(t.columns.size()) +
                  " columns, the row has " + std::to_string(values.size()) + " values");
    }
    // Everything is encoded and measured first, so a bad value leaves the table unchanged;
    // long values go to their pages only once the row is known to fit.
    EncodedRow row = EncodeRow(t, values);
    const std::size_t size = RowSize(t, row);
    // A long value that goes inline gets pointer 0 and stays in the row; any other is written to
    // its column's own pages, and the row keeps the pointer.
    for (const auto& [column, data] : row.long_values) {
      const ColumnState& c = t.columns[column];
      const std::uint32_t pointer =
          GoesInline(data) ? 0 : PutLongValue(StoreFor(t, c.number), data);
      row.variable[c.var_index] = LongValueField(data, pointer);
    }
    const std::uint32_t row_pointer = PutDataRow(t, RowBytes(t, row, size));
    // Index entries need the row's pointer, so they are added after the row is placed. They are
    // only collected here; the trees are built in EndTable.
    for (IndexState& index : t.indexes)
      index.entries.Add(IndexKey(t, index, values, row), row_pointer);
    // Taken over only once the row is stored, so a row refused by the encoding uses up no number.
    t.last_autonumber = row.last_autonumber;
    ++t.row_count;
  }

  void Finish() {
    if (finished_) throw Error("the database is already finished");
    EndTable();
    WriteCatalog();
    WriteMapsAndDefinitions();
    // `creation_date` must be the value the constructor settled on, as it also masks the password.
    file_.Write(0, HeaderPage(options_.creation_date, password_ucs2_).data());
    file_.Close();
    std::error_code error;
    // If the move fails, for instance because the target cannot be replaced, the target is removed
    // and the move tried once more. The outcome of the removal is overwritten: the second rename
    // decides.
    std::filesystem::rename(temporary_, target_, error);
    if (error) {
      std::filesystem::remove(target_, error);
      std::filesystem::rename(temporary_, target_, error);
      if (error) throw IoError("cannot move the new database into place: " + error.message());
    }
    // Set only after the move, so that after any earlier failure the destructor still removes the
    // temporary file.
    finished_ = true;
  }

 private:
  void AddSystemTables() {
    for (const SystemTable& s : SystemTables()) {
      BeginTable(s.name, s.columns, {}, true);
      // The first entry of SystemTables() has to be the catalog. Clearing `open_` makes the next
      // BeginTable skip EndTable for it, leaving its index trees to be built after WriteCatalog
      // has added the rows.
      if (tables_.size() == 1) {
        catalog_ = 0;
        open_ = false;  // its rows come last, when every object is known
      }
    }
    EndTable();
  }

  static std::vector<std::uint8_t> IndexKey(const TableState& t, const IndexState& index,
                                            const std::vector<Value>& values,
                                            const EncodedRow& row) {
    std::vector<std::uint8_t> key;
    // The parts are appended in the order of the index's columns, which need not be that of the
    // table.
    for (const std::size_t c : index.columns) {
      const ColumnState& column = t.columns[c];
      const Value& v = values[c];
      // A null in an autonumber column is keyed by the number EncodeRow gave the row, not as a
      // null.
      if (column.def.autonumber && IsNull(v)) {
        AppendIntegerKey(column.def.type, row.autonumber_given, true, key);
      } else if (IsNull(v)) {
        AppendNullKey(true, key);
      } else {
        // std::get throws for any other type, so indexed columns must hold whole numbers.
        AppendIntegerKey(column.def.type, std::get<std::int64_t>(v), true, key);
      }
    }
    return key;
  }

  static LongValueStore& StoreFor(TableState& t, std::uint16_t column_number) {
    // Searched by column number, because the stores exist only for some columns and their
    // positions do not match those of `columns`.
    for (auto& s : t.long_values) {
      if (s.column_number == column_number) return s;
    }
    throw Error("internal: no long-value store");
  }

  // Places a row on the current page of `builder`, a new page (listed in `pages`) when it is full.
  std::uint32_t PutRow(std::optional<DataPageBuilder>& builder, std::uint32_t& page,
                       std::uint32_t owner, std::vector<std::uint32_t>& pages,
                       const std::uint8_t* data, std::size_t size) {
    // The builder and page number belong to the caller, so each table, long-value column and the
    // map rows fill pages of their own. A page is written here only when the next row does not
    // fit; the caller must write the last one.
    if (!builder || !builder->Fits(size)) {
      if (builder) file_.Write(page, builder->Finish().data());
      builder.emplace(owner);
      page = file_.Allocate();
      pages.push_back(page);
    }
    return f::RowPointer(page, builder->Add(data, size));
  }

  std::uint32_t PutDataRow(TableState& t, const std::vector<std::uint8_t>& row) {
    // The owner is the table's first definition page, the number CheckOwnedPage compares when the
    // table is read.
    return PutRow(t.current, t.current_page, t.tdef_pages.front(), t.data_pages, row.data(),
                  row.size());
  }

  // One row, or a chain written last to first, so each row knows where its successor went.
  std::uint32_t PutLongValue(LongValueStore& store, const std::vector<std::uint8_t>& data) {
    auto put = [&](const std::uint8_t* bytes, std::size_t size) {
      return PutRow(store.current, store.current_page, f::kLongValueOwner, store.pages, bytes,
                    size);
    };
    if (FitsOneLongValueRow(data)) return put(data.data(), data.size());
    // Rounds up: 10000 bytes make 3 chunks of 4072, 4072 and 1856 bytes, and the one of 1856 is
    // written first.
    const std::size_t chunks = (data.size() + kChainChunkMax - 1) / kChainChunkMax;
    std::uint32_t next = 0;
    std::vector<std::uint8_t> row;
    for (std::size_t k = chunks; k-- > 0;) {
      const std::size_t begin = k * kChainChunkMax;
      const std::size_t end = std::min(data.size(), begin + kChainChunkMax);
      // The header comes on top of the chunk. In the last chunk, written first, `next` is still 0
      // and ends the chain.
      row.assign(f::kChainHeaderSize, 0);
      StoreU32(row.data() + f::kChainNext, next);
      row.insert(row.end(), data.begin() + static_cast<std::ptrdiff_t>(begin),
                 data.begin() + static_cast<std::ptrdiff_t>(end));
      next = put(row.data(), row.size());
    }
    // After the loop this is the pointer to the first chunk, where reading starts.
    return next;
  }

  // Writes the trees of the open table's indexes, once its rows are all placed.
  void WriteIndexTrees(TableState& t) {
    for (IndexState& index : t.indexes) {
      // The entries arrive in row order and must be sorted before the tree is built from them.
      index.entries.Sort();
      index.tree = WriteIndexTree(
          index.entries, t.tdef_pages.front(), [&] { return file_.Allocate(); },
          [&](std::uint32_t page, const std::uint8_t* bytes) { file_.Write(page, bytes); });
      index.distinct_keys = index.entries.DistinctKeys();
      // Frees the entries, after their distinct keys are counted; from here on only the tree's
      // result and that count are needed.
      index.entries = IndexEntries();
    }
  }

  // Writes the open table's last pages; its definition waits for the usage maps.
  void EndTable() {
    // Does nothing when no table is open, so BeginTable and Finish can call it unconditionally.
    if (!open_) return;
    open_ = false;
    TableState& t = tables_.back();
    // A table without rows has no builder and so no data page to write.
    if (t.current) {
      file_.Write(t.current_page, t.current->Finish().data());
      t.current.reset();
    }
    for (auto& s : t.long_values) {
      if (s.current) {
        file_.Write(s.current_page, s.current->Finish().data());
        s.current.reset();
      }
    }
    WriteIndexTrees(t);
  }

  void WriteCatalog() {
    std::vector<CatalogEntry> entries;
    // Collected before the swap, so the entries keep the order of definition; the catalog lists
    // itself too.
    for (const TableState& t : tables_) entries.push_back({t.tdef_pages.front(), t.name, t.system});
    // The catalog was defined first; reopen it as the table being written.
    std::swap(tables_[catalog_], tables_.back());
    open_ = true;
    for (const auto& row : CatalogRows(entries, options_.creation_date)) AddRow(row);
    EndTable();
    // Puts the catalog back in its place, so the maps and definitions are written in the order of
    // definition.
    std::swap(tables_[catalog_], tables_.back());
  }

  // Returns the map's position in `maps_`, which is also its position in `map_rows`, since one row
  // is added per map in the same order. The list is taken by value, so sorting leaves the table's
  // own list alone.
  std::size_t NewMap(std::vector<std::uint32_t> pages) {
    std::sort(pages.begin(), pages.end());
    UsageMap m;
    m.pages = std::move(pages);
    maps_.push_back(std::move(m));
    return maps_.size() - 1;
  }

  void WriteMapsAndDefinitions() {
    for (TableState& t : tables_) {
      t.owned_map = NewMap(t.data_pages);
      // The free map names no page; it still needs a row for the definition to refer to.
      t.free_map = NewMap({});
      for (auto& s : t.long_values) {
        s.owned_map = NewMap(s.pages);
        s.free_map = NewMap({});
      }
      for (IndexState& index : t.indexes) index.map = NewMap(index.tree.pages);
    }
    // Map rows go on pages of their own (owner 0), allocated here at the end.
    std::optional<DataPageBuilder> page;
    std::uint32_t page_number = 0;
    std::vector<std::uint32_t> map_pages;
    std::vector<std::uint32_t> map_rows;
    for (UsageMap& m : maps_) AllocateBitmapPages(m, file_);
    for (UsageMap& m : maps_) {
      const std::vector<std::uint8_t> row = WriteUsageMap(m, file_);
      map_rows.push_back(PutRow(page, page_number, 0, map_pages, row.data(), row.size()));
    }
    // PutRow leaves the last page of map rows unwritten.
    if (page) file_.Write(page_number, page->Finish().data());
    // Definitions come after the map rows because they need to know where each row was placed.
    for (const TableState& t : tables_)
      WriteDefinitionPages(t, DefinitionBytes(t, map_rows), file_);
    // Comes last, when all the pages allocated above exist; after it Finish only fills page 0,
    // which was reserved at the start.
    WriteGlobalMap(file_);
  }

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  WriterOptions options_;
  std::vector<std::uint8_t> password_ucs2_;
  PageFile file_;
  // In order of definition, except while WriteCatalog has the catalog swapped to the end.
  std::vector<TableState> tables_;
  // Case-folded, with the system tables' names included.
  std::set<std::string> table_names_;
  std::size_t catalog_ = 0;
  std::vector<UsageMap> maps_;
  bool open_ = false;
  bool finished_ = false;
};

DatabaseWriter::DatabaseWriter(const std::string& path, WriterOptions options)
    : impl_(std::make_unique<Impl>(path, std::move(options))) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
DatabaseWriter::~DatabaseWriter() = default;

void DatabaseWriter::BeginTable(const std::string& name, const std::vector<ColumnDef>& columns,
                                const std::vector<IndexDef>& indexes) {
  // Tested case-folded, so "msysFoo" is refused too. The system tables call Impl::BeginTable
  // directly and do not pass through this check.
  if (name.size() >= 4 && core::FoldCaseUtf8(name.substr(0, 4)) == core::FoldCaseUtf8("MSys")) {
    throw Error("table names beginning with MSys are reserved for the system tables");
  }
  impl_->BeginTable(name, columns, indexes);
}

void DatabaseWriter::AddRow(const std::vector<Value>& row) { impl_->AddRow(row); }

void DatabaseWriter::Finish() { impl_->Finish(); }

}  // namespace jet
