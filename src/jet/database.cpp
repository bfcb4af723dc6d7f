#include "jet/database.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "core/case_folding.h"
#include "core/code_pages.h"
#include "jet/byte_reader.h"
#include "jet/catalog_format.h"
#include "jet/header.h"
#include "jet/index_cursor.h"
#include "jet/index_seek.h"
#include "jet/pages.h"
#include "jet/row_reader.h"
#include "jet/table_def.h"
#include "jet/table_maps_check.h"
#include "jet/usage_map.h"

namespace jet {
namespace {

constexpr std::size_t kHeaderBytes = 4096;  // page 0 in either format; the header reads no further
// An overflow row points at its data; a longer chain than this is a damaged page.
constexpr int kMaxOverflowHops = 16;

// The file, its pages and what every table of it needs.
struct Store {
  Store(std::unique_ptr<FileSource> s, const Header& h, std::string path, std::size_t cache_limit)
      : source(std::move(s)),
        header(h),
        pages(*source, header, cache_limit),
        code_page(TextCodePage(header)),
        path(std::move(path)) {}
  // Throws IoError when the file on disk may differ from the one read: called when a scan
  // ends, so that its rows are known to be of the file as it is.
  void CheckUnchanged() const {
    if (source->Changed()) throw FileChangedError(path);
  }
  std::unique_ptr<FileSource> source;
  Header header;
  Pages pages;
  std::uint16_t code_page;
  std::string path;  // for error texts
};

// A table's definition and the map of its pages.
struct TableData {
  std::string name;
  TableDef def;
  // Each page checked to be a data page of the table when a cursor comes to it.
  UsageMap map;
  std::vector<Index> indexes;
};

std::shared_ptr<const TableData> LoadTable(const Store& store, std::string name,
                                           std::uint32_t page) {
  auto data = std::make_shared<TableData>();
  data->name = std::move(name);
  try {
    data->def = ReadTableDef(store.pages, page, store.code_page);
    const RowSpan map = RowAtPointer(store.pages, data->def.owned_pages_map);
    data->map = UsageMap(map.data, map.length);
    CheckTableMaps(store.pages, data->def, data->map);
  } catch (const FormatError& e) {
    throw FormatError(std::string(e.what()) + " (table \"" + data->name + "\")");
  }
  // Jet 3 text columns name their own code page; trust it when we have its table.
  for (ColumnLayout& layout : data->def.layouts) {
    if (layout.code_page == 0 || core::CodePageHighHalf(layout.code_page) == nullptr) {
      layout.code_page = store.code_page;
    }
  }
  data->indexes = DescribeIndexes(data->def);
  return data;
}

// How many rows in a row a cursor made with prefixes passes over before it gives one whatever
// its text (see Table::Rows): each row given then stands for at most 16 read, so a search that
// counts the rows it is given still reads a table a short step at a time. Without the bound a
// search no row matches read the whole table in one step: 89 ms under Wine over a million rows.
constexpr int kMostPassedOver = 15;

// Whether the end of a scan checks that the file did not change under it (the catalog, read
// right after the file's state was taken, leaves that to later scans).
enum class EndCheck { kFile, kNone };

class TableCursor final : public RowCursor {
 public:
  TableCursor(std::shared_ptr<const Store> store, std::shared_ptr<const TableData> table,
              EndCheck end_check = EndCheck::kFile, std::vector<ColumnPrefix> prefixes = {})
      : store_(std::move(store)), table_(std::move(table)), end_check_(end_check) {
    // Only a Jet 4 text can be tested as stored; the caller tests the others.
    for (ColumnPrefix& p : prefixes) {
      if (p.column >= table_->def.layouts.size())
        throw std::out_of_range("Column index out of range");
      const ColumnLayout& layout = table_->def.layouts[p.column];
      if (layout.known_type && layout.type == ColumnType::kText &&
          store_->pages.version() == Version::kJet4) {
        prefixes_.push_back(std::move(p));
      }
    }
  }

  bool Next() override {
    try {
      return Advance();
    } catch (const FormatError&) {
      store_->CheckUnchanged();  // damage that another program's write explains
      throw;
    }
  }

  bool Advance() {
    on_row_ = false;
    for (;;) {
      if (!page_ && !NextPage()) return false;
      if (next_row_ >= page_->row_count()) {
        page_.reset();
        continue;
      }
      if (Load(next_row_++)) {
        if (passed_over_ == kMostPassedOver || !RuledOut()) {
          passed_over_ = 0;
          return true;
        }
        ++passed_over_;
        on_row_ = false;
      }
    }
  }

  // Makes the next data page of the table current; false at the end.
  bool NextPage() {
    const std::uint32_t page = table_->map.Next(store_->pages, next_from_);
    if (page == UsageMap::kEnd) {
      if (end_check_ == EndCheck::kFile) store_->CheckUnchanged();
      return false;
    }
    OpenPage(page);
    next_row_ = 0;
    return true;
  }

  void Read(std::size_t index, Value& out) override {
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    switch (Locate(index, data, length)) {
      case Found::kNull:
        out = Null{};
        return;
      case Found::kTrue:
        out = true;
        return;
      case Found::kFalse:
        out = false;
        return;
      case Found::kBytes:
        break;
    }
    const ColumnLayout& layout = table_->def.layouts[index];
    DecodeValueInto(store_->pages, table_->def.columns[index], layout, layout.code_page, data,
                    length, out);
  }

  bool IsNull(std::size_t index) override {
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    return Locate(index, data, length) == Found::kNull;
  }

  // The page number above the row's index on it (see SoughtRows).
  std::uint64_t Position() const override {
    if (!on_row_) return kNoPosition;
    return (std::uint64_t{page_->number()} << 16) | (next_row_ - 1u);
  }

  void Seek(std::uint64_t position) override {
    on_row_ = false;
    const std::uint64_t page = position >> 16;
    const auto row = static_cast<std::uint16_t>(position & 0xFFFF);
    if (page > UINT32_MAX ||
        !table_->map.Contains(store_->pages, static_cast<std::uint32_t>(page))) {
      throw Error("No such row position in the table");
    }
    if (!page_ || page_->number() != page) OpenPage(static_cast<std::uint32_t>(page));
    next_row_ = static_cast<std::uint16_t>(row + 1);
    if (row >= page_->row_count() || !Load(row)) throw Error("No such row position in the table");
  }

 private:
  enum class Found { kNull, kTrue, kFalse, kBytes };

  // Between calls a cursor keeps pointers into its page and its row's page only, and holds
  // them until it leaves them.
  void OpenPage(std::uint32_t number) {
    on_row_ = false;
    page_.reset();
    page_hold_.Drop();
    row_hold_.Drop();
    CheckOwnedPage(store_->pages, number, table_->def.page, table_->name);
    page_.emplace(store_->pages, number);
    page_hold_ = PageHold(store_->pages, number);
    next_from_ = std::uint64_t{number} + 1;
  }

  // Makes row `index` of the current page current; false for a deleted row or an overflow
  // target (read through its header row instead). Inlined into the scan, which calls it for
  // every row: left to itself GCC calls it, 8% more instructions on a scan.
  [[gnu::always_inline]] bool Load(std::uint16_t index) {
    const std::uint16_t flags = page_->flags(index);
    if (flags & kRowDeleted) return false;
    RowSpan row = page_->Row(index);
    if ((flags & kRowOverflow) && !FollowOverflow(row)) return false;
    reader_.Parse(store_->pages.version(), row.data, row.length, table_->def.var_columns > 0);
    on_row_ = true;
    return true;
  }

  // Makes `row`, an overflow row, the row it points at (held when on another page, until
  // the next overflow row or page); false when that was deleted.
  bool FollowOverflow(RowSpan& row) {
    row_hold_.Drop();
    std::uint16_t flags = kRowOverflow;
    bool deleted = false;
    std::uint32_t page = page_->number();
    for (int hops = 0; flags & kRowOverflow; ++hops) {
      if (hops == kMaxOverflowHops)
        throw FormatError("Overflow rows point at each other in a loop");
      if (row.length < 4) throw FormatError("An overflow row is too short for its pointer");
      const std::uint32_t pointer = LoadU32(row.data + format::kOverflowPointer);
      row = RowAtPointer(store_->pages, pointer);
      page = format::RowPointerPage(pointer);
      // The target carries 0x8000 alone; with 0x4000 too it was deleted.
      deleted = (row.flags & kRowDeleted) && (row.flags & kRowOverflow);
      flags = (row.flags & kRowDeleted) ? 0 : row.flags;
    }
    if (deleted) return false;
    if (page != page_->number()) row_hold_ = PageHold(store_->pages, page);
    return true;
  }

  // Whether the current row's stored text differs from a prefix the cursor was made with.
  bool RuledOut() const {
    for (const ColumnPrefix& p : prefixes_) {
      const std::uint8_t* data = nullptr;
      std::size_t length = 0;
      if (Locate(p.column, data, length) == Found::kBytes &&
          p.prefix.Test(data, length) == StoredPrefix::Verdict::kDiffers) {
        return true;
      }
    }
    return false;
  }

  // The stored bytes of column `index` of the current row (checked to lie in the row).
  Found Locate(std::size_t index, const std::uint8_t*& data, std::size_t& length) const {
    const TableDef& def = table_->def;
    if (index >= def.layouts.size()) throw std::out_of_range("Column index out of range");
    if (!on_row_) throw Error("The cursor is not on a row");
    const ColumnLayout& layout = def.layouts[index];
    const bool bit = reader_.Bit(layout.number);
    if (layout.type == ColumnType::kBoolean && layout.known_type)
      return bit ? Found::kTrue : Found::kFalse;
    if (!bit) return Found::kNull;
    std::size_t start = 0;
    std::size_t end = 0;
    if (layout.fixed) {
      reader_.FixedSpan(layout, start, end);
    } else if (!reader_.VarSpan(layout.var_index, start, end)) {
      return Found::kNull;
    }
    data = reader_.row() + start;
    length = end - start;
    return Found::kBytes;
  }

  std::shared_ptr<const Store> store_;
  std::shared_ptr<const TableData> table_;
  std::uint64_t next_from_ = 0;  // where the map is walked on from
  std::optional<DataPage> page_;
  PageHold page_hold_;
  PageHold row_hold_;  // an overflow row's page
  std::uint16_t next_row_ = 0;
  bool on_row_ = false;
  EndCheck end_check_;
  std::vector<ColumnPrefix> prefixes_;  // of Jet 4 text columns
  int passed_over_ = 0;                 // rows in a row, since the last one given
  RowReader reader_;
};

class TableImpl final : public Table {
 public:
  TableImpl(std::shared_ptr<const Store> store, std::shared_ptr<const TableData> data)
      : store_(std::move(store)), data_(std::move(data)) {}
  const std::string& name() const override { return data_->name; }
  const std::vector<Column>& columns() const override { return data_->def.columns; }
  int FindColumn(std::string_view name) const override {
    const auto& columns = data_->def.columns;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (core::EqualsIgnoreCase(columns[i].name, name)) return static_cast<int>(i);
    }
    return -1;
  }
  std::uint32_t row_count_hint() const override { return data_->def.row_count; }
  using Table::Rows;
  std::unique_ptr<RowCursor> Rows(std::vector<ColumnPrefix> prefixes) const override {
    return std::make_unique<TableCursor>(store_, data_, EndCheck::kFile, std::move(prefixes));
  }
  const std::vector<Index>& indexes() const override { return data_->indexes; }
  std::unique_ptr<IndexCursor> Seek(const IndexRange& range) const override {
    return std::make_unique<SoughtRows>(
        Rows(), std::make_unique<IndexSeek>(store_->pages, data_->name, data_->def, range),
        std::shared_ptr<const UsageMap>(data_, &data_->map), store_->pages, data_->name);
  }

 private:
  std::shared_ptr<const Store> store_;
  std::shared_ptr<const TableData> data_;
};

struct CatalogEntry {
  std::string name;
  std::string folded_name;
  std::uint32_t id = 0;
  int type = 0;
  std::uint32_t flags = 0;
};

// Everything read from one version of the file.
struct Snapshot {
  std::shared_ptr<const Store> store;
  std::vector<CatalogEntry> tables;  // every table object, system ones included
  std::vector<std::string> user_tables;
  std::unordered_map<std::string, std::size_t> by_folded_name;
};

std::int64_t IntegerOf(const Value& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  return 0;
}

Snapshot ReadSnapshot(std::unique_ptr<FileSource> source, std::string_view password,
                      const std::string& path, std::size_t cache_limit) {
  std::vector<std::uint8_t> head(std::min<std::size_t>(source->size(), kHeaderBytes));
  source->ReadAt(0, head.data(), head.size());
  Header header = ReadHeader(head.data(), head.size());
  if (!header.password.empty() && header.password != password) {
    throw PasswordError(password.empty() ? "The database is protected by a password"
                                         : "The database password is wrong");
  }
  Snapshot snap;
  auto store = std::make_shared<const Store>(std::move(source), header, path, cache_limit);
  snap.store = store;

  auto catalog = LoadTable(*store, "MSysObjects", kCatalogPage);
  TableImpl objects(store, catalog);
  int id_col = objects.FindColumn("Id");
  int name_col = objects.FindColumn("Name");
  int type_col = objects.FindColumn("Type");
  int flags_col = objects.FindColumn("Flags");
  if (id_col < 0 || name_col < 0 || type_col < 0) {
    throw FormatError("The catalog (MSysObjects) lacks its Id, Name or Type column");
  }
  auto rows = std::make_unique<TableCursor>(store, catalog, EndCheck::kNone);
  while (rows->Next()) {
    int type = static_cast<int>(IntegerOf(rows->Get(static_cast<std::size_t>(type_col))) &
                                kObjectTypeMask);
    if (type != kObjectTypeTable) continue;
    Value name = rows->Get(static_cast<std::size_t>(name_col));
    const auto* text = std::get_if<std::string>(&name);
    if (text == nullptr || text->empty()) continue;
    CatalogEntry entry;
    entry.name = *text;
    entry.folded_name = core::FoldCaseUtf8(*text);
    entry.id = static_cast<std::uint32_t>(IntegerOf(rows->Get(static_cast<std::size_t>(id_col))));
    entry.type = type;
    if (flags_col >= 0) {
      entry.flags =
          static_cast<std::uint32_t>(IntegerOf(rows->Get(static_cast<std::size_t>(flags_col))));
    }
    if (snap.by_folded_name.count(entry.folded_name) != 0) continue;
    if ((entry.flags & kAnySystemObjectFlags) == 0) snap.user_tables.push_back(entry.name);
    snap.by_folded_name.emplace(entry.folded_name, snap.tables.size());
    snap.tables.push_back(std::move(entry));
  }
  return snap;
}

class DatabaseImpl final : public Database {
 public:
  DatabaseImpl(std::string path, std::string password, Snapshot snapshot)
      : path_(std::move(path)), password_(std::move(password)), snap_(std::move(snapshot)) {}

  Version version() const override { return snap_.store->header.version; }
  std::vector<std::string> TableNames() const override { return snap_.user_tables; }

  std::unique_ptr<Table> OpenTable(std::string_view name) const override {
    auto it = snap_.by_folded_name.find(core::FoldCaseUtf8(name));
    if (it == snap_.by_folded_name.end()) {
      throw NotFoundError("The database has no table \"" + std::string(name) + "\"");
    }
    const CatalogEntry& entry = snap_.tables[it->second];
    std::uint32_t page = entry.id & kObjectIdPageMask;
    auto cached = cache_.find(page);
    if (cached == cache_.end()) {
      cached = cache_.emplace(page, LoadTable(*snap_.store, entry.name, page)).first;
    }
    return std::make_unique<TableImpl>(snap_.store, cached->second);
  }

  bool Refresh() override {
    if (path_.empty() || !snap_.store->source->Changed()) return false;
    Snapshot fresh = ReadSnapshot(OpenFileSource(path_), password_, path_, 0);
    snap_ = std::move(fresh);
    cache_.clear();
    return true;
  }

 private:
  std::string path_;
  std::string password_;  // to check the file again when it changes
  Snapshot snap_;
  mutable std::unordered_map<std::uint32_t, std::shared_ptr<const TableData>> cache_;
};

}  // namespace

std::unique_ptr<Database> Database::Open(const std::string& path, std::string_view password) {
  Snapshot snap = ReadSnapshot(OpenFileSource(path), password, path, 0);
  return std::make_unique<DatabaseImpl>(path, std::string(password), std::move(snap));
}

std::unique_ptr<Database> Database::Open(std::unique_ptr<FileSource> source,
                                         std::string_view password, std::size_t cache_limit) {
  if (source == nullptr) throw IoError("No database file was given");
  Snapshot snap = ReadSnapshot(std::move(source), password, "", cache_limit);
  return std::make_unique<DatabaseImpl>(std::string(), std::string(password), std::move(snap));
}

}  // namespace jet
