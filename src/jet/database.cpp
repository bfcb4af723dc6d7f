#include "jet/database.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "jet/byte_reader.h"
#include "jet/catalog_format.h"
#include "jet/code_pages.h"
#include "jet/header.h"
#include "jet/index_cursor.h"
#include "jet/index_seek.h"
#include "jet/pages.h"
#include "jet/row_reader.h"
#include "jet/table_def.h"
#include "jet/text.h"
#include "jet/usage_map.h"

namespace jet {
namespace {

constexpr std::size_t kHeaderBytes = 4096;  // page 0 in either format; the header reads no further
// An overflow row points at its data; a longer chain than this is a damaged page.
constexpr int kMaxOverflowHops = 16;

// The file's bytes and what every table of it needs.
struct Store {
  Store(std::unique_ptr<FileSource> s, const Header& h)
      : source(std::move(s)), header(h), pages(*source, header),
        code_page(TextCodePage(header)) {}
  std::unique_ptr<FileSource> source;
  Header header;
  Pages pages;
  std::uint16_t code_page;
};

// Row facts of one table take at most this much memory.
constexpr std::size_t kFactsBudget = std::size_t{64} << 20;

class FactsGathering;

// A table's definition and the pages its usage map names.
struct TableData {
  std::string name;
  TableDef def;
  // Each checked to be a data page of the table when a cursor comes to it.
  std::vector<std::uint32_t> mapped_pages;
  std::vector<Index> indexes;
  // Gathered on the second request (the snapshot is used from one thread), at once or in
  // steps while `gathering`.
  mutable std::shared_ptr<const RowFacts> facts;
  mutable int facts_requests = 0;
  mutable std::shared_ptr<FactsGathering> gathering;
};

std::shared_ptr<const TableData> LoadTable(const Store& store, std::string name, std::uint32_t page) {
  auto data = std::make_shared<TableData>();
  data->name = std::move(name);
  try {
    data->def = ReadTableDef(store.pages, page, store.code_page);
    data->mapped_pages = ReadUsageMap(store.pages, data->def.owned_pages_map);
  } catch (const FormatError& e) {
    throw FormatError(std::string(e.what()) + " (table \"" + data->name + "\")");
  }
  // Jet 3 text columns name their own code page; trust it when we have its table.
  for (ColumnLayout& layout : data->def.layouts) {
    if (layout.code_page == 0 || CodePageHighHalf(layout.code_page) == nullptr) {
      layout.code_page = store.code_page;
    }
  }
  data->indexes = DescribeIndexes(data->def);
  return data;
}

// The bytes a value of a fixed-size type needs (any more are ignored); texts and binary
// values take any length. SIZE_MAX for the long values, which need their own check.
std::size_t FixedValueSize(ColumnType type) {
  switch (type) {
    case ColumnType::kBoolean:
    case ColumnType::kText:
    case ColumnType::kBinary: return 0;
    case ColumnType::kByte: return 1;
    case ColumnType::kInteger: return 2;
    case ColumnType::kLongInteger:
    case ColumnType::kSingle: return 4;
    case ColumnType::kCurrency:
    case ColumnType::kDouble:
    case ColumnType::kDateTime: return 8;
    case ColumnType::kGuid: return 16;
    case ColumnType::kNumeric: return 17;
    case ColumnType::kMemo:
    case ColumnType::kOle: break;
  }
  return SIZE_MAX;
}

// The value of a Byte, Integer or Long Integer from its `length` stored bytes; false for any
// other type, or for bytes too few for the type (which reading the value reports).
inline bool LoadStoredInteger(ColumnType type, const std::uint8_t* data, std::size_t length, std::int64_t& out) {
  switch (type) {
    case ColumnType::kLongInteger:
      if (length < 4) return false;
      out = static_cast<std::int32_t>(LoadU32(data));
      return true;
    case ColumnType::kInteger:
      if (length < 2) return false;
      out = static_cast<std::int16_t>(LoadU16(data));
      return true;
    case ColumnType::kByte:
      if (length < 1) return false;
      out = data[0];
      return true;
    default:
      return false;
  }
}

// Numbers the distinct stored values of one Jet 4 text column row by row, into its facts;
// past RowFacts::kMaxTexts values it empties them and stops.
class TextNumbering {
 public:
  explicit TextNumbering(RowFacts::ColumnFacts& column) : column_(column), slots_(2 * RowFacts::kMaxTexts, 0) {}

  void Add(bool present, std::string_view text) {
    if (stopped_) return;
    std::uint16_t id = 0;
    if (present) {
      // Most rows repeat a value seen lately: a few bytes of it pick where it would be.
      Recent& recent = recent_[Pick(text)];
      if (recent.text.data() != nullptr && recent.text == text) {
        id = recent.id;
      } else if (!Find(text, id)) {
        stopped_ = true;  // too many: the rows are read instead
        column_.text_bytes.clear();
        column_.text_ends.clear();
        column_.text_ids.clear();
        return;
      }
      recent = {text, id};
    }
    column_.text_ids.push_back(id);
  }

 private:
  struct Recent {
    std::string_view text;
    std::uint16_t id = 0;
  };
  static std::size_t Pick(std::string_view text) {
    std::uint64_t key = text.size();
    if (text.size() >= 8) {
      std::uint64_t head = 0;
      std::uint64_t tail = 0;
      std::memcpy(&head, text.data(), 8);
      std::memcpy(&tail, text.data() + text.size() - 8, 8);
      key ^= head * 0x9E3779B97F4A7C15u ^ tail * 0xC2B2AE3D27D4EB4Fu;
    } else {
      for (const char c : text) key = key * 131 + static_cast<std::uint8_t>(c);
      key *= 0x9E3779B97F4A7C15u;
    }
    return static_cast<std::size_t>(key >> 58);  // 64 places
  }

  // The value's number, a new one for a new value; false when there would be too many.
  // Open addressing over twice as many slots as values, so a free slot is always near.
  bool Find(std::string_view text, std::uint16_t& id) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = std::hash<std::string_view>{}(text) & mask;; at = (at + 1) & mask) {
      const std::uint16_t slot = slots_[at];
      if (slot == 0) {
        if (views_.size() == RowFacts::kMaxTexts) return false;
        id = static_cast<std::uint16_t>(views_.size());
        slots_[at] = static_cast<std::uint16_t>(id + 1);
        views_.push_back(text);
        column_.text_bytes.append(text);
        column_.text_ends.push_back(static_cast<std::uint32_t>(column_.text_bytes.size()));
        return true;
      }
      if (views_[slot - 1u] == text) {
        id = static_cast<std::uint16_t>(slot - 1u);
        return true;
      }
    }
  }

  RowFacts::ColumnFacts& column_;
  std::vector<std::uint16_t> slots_;     // a value's number + 1; 0 for a free slot
  std::vector<std::string_view> views_;  // each value, in the pages (which stay)
  std::array<Recent, 64> recent_{};
  bool stopped_ = false;
};

// Cursors of one table may be read on several threads (Table::PartRows): each on cache lines of
// its own, as a cursor changes its state at every value.
class alignas(64) TableCursor final : public RowCursor {
 public:
  // `check_at_end`: whether the end of the scan checks that the file did not change under
  // it (the catalog, read right after the file's state was taken, leaves that to later scans).
  // The cursor reads the mapped pages from `first_page` up to `end_page` only.
  TableCursor(std::shared_ptr<const Store> store, std::shared_ptr<const TableData> table,
              bool check_at_end = true, std::size_t first_page = 0, std::size_t end_page = SIZE_MAX)
      : store_(std::move(store)), table_(std::move(table)), next_page_(first_page),
        end_page_(std::min(end_page, table_->mapped_pages.size())), check_at_end_(check_at_end) {}

  bool Next() override {
    try {
      return Advance();
    } catch (const FormatError&) {
      store_->source->CheckUnchanged();  // damage that another program's write explains
      throw;
    }
  }

  Reached NextWhere(const std::vector<RowTest>& tests, std::size_t& rows_left) override {
    // Each test's column is looked up once here rather than at every row.
    std::array<ResolvedTest, kMaxResolvedTests> resolved;
    const bool quick = Resolve(tests, resolved);
    try {
      if (quick && !tests.empty() && CanPrefilter(resolved[0])) return ScanPrefiltered(resolved.data(), tests.size(), rows_left);
      while (rows_left > 0) {
        --rows_left;
        if (!Advance()) return Reached::kEnd;
        if (quick ? PassesResolved(resolved.data(), tests.size()) : Passes(tests)) return Reached::kRow;
      }
      return Reached::kLimit;
    } catch (const FormatError&) {
      store_->source->CheckUnchanged();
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
      if (Load(next_row_++)) return true;
    }
  }

  // Makes the next data page of the table current; false at the end.
  bool NextPage() {
    const std::vector<std::uint32_t>& pages = table_->mapped_pages;
    if (next_page_ >= end_page_) {
      if (check_at_end_) store_->source->CheckUnchanged();
      return false;
    }
    OpenPage(pages[next_page_++]);
    next_row_ = 0;
    if (next_page_ < end_page_) Prefetch(pages[next_page_]);
    return true;
  }

  Value Get(std::size_t index) override {
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    switch (Locate(index, data, length)) {
      case Found::kNull: return Null{};
      case Found::kTrue: return true;
      case Found::kFalse: return false;
      case Found::kBytes: break;
    }
    const ColumnLayout& layout = table_->def.layouts[index];
    return DecodeValue(store_->pages, table_->def.columns[index], layout, layout.code_page, data, length);
  }

  void Read(std::size_t index, Value& out) override {
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    switch (Locate(index, data, length)) {
      case Found::kNull: out = Null{}; return;
      case Found::kTrue: out = true; return;
      case Found::kFalse: out = false; return;
      case Found::kBytes: break;
    }
    const ColumnLayout& layout = table_->def.layouts[index];
    if (layout.known_type) {
      // The common types of long scans here, without a call; short values and the rest
      // (with their errors) are DecodeValueInto's.
      switch (layout.type) {
        case ColumnType::kLongInteger:
          if (length < 4) break;
          return PutInPlace(out, std::int64_t{static_cast<std::int32_t>(LoadU32(data))});
        case ColumnType::kInteger:
          if (length < 2) break;
          return PutInPlace(out, std::int64_t{static_cast<std::int16_t>(LoadU16(data))});
        case ColumnType::kByte:
          if (length < 1) break;
          return PutInPlace(out, std::int64_t{data[0]});
        case ColumnType::kDateTime:
          if (length < 8) break;
          return PutInPlace(out, DateTime{LoadF64(data)});
        case ColumnType::kDouble:
          if (length < 8) break;
          return PutInPlace(out, LoadF64(data));
        case ColumnType::kText:
          if (store_->pages.version() != Version::kJet4) break;
          if (auto* text = std::get_if<std::string>(&out)) return DecodeJet4TextInto(*text, data, length);
          break;
        default:
          break;
      }
    }
    DecodeValueInto(store_->pages, table_->def.columns[index], layout, layout.code_page, data,
                    length, out);
  }

  void ReadPrefix(std::size_t index, std::size_t characters, Value& out) override {
    const ColumnLayout& layout = table_->def.layouts[index];
    if (layout.type != ColumnType::kText || !layout.known_type) return Read(index, out);
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    if (Locate(index, data, length) != Found::kBytes) return Read(index, out);
    const bool compressed = length >= 2 && data[0] == 0xFF && data[1] == 0xFE;
    if (store_->pages.version() == Version::kJet3) {
      length = std::min(length, characters);
    } else if (!compressed && length / 4 > characters) {
      length = 4 * characters;  // two units for each character at most
    }
    DecodeValueInto(store_->pages, table_->def.columns[index], layout, layout.code_page, data,
                    length, out);
  }

  void Check(std::size_t index) override {
    if (index >= table_->def.layouts.size()) throw std::out_of_range("Column index out of range");
    if (!on_row_) throw Error("The cursor is not on a row");
    CheckOnRow(index);
  }

  void CheckAll(const std::vector<std::size_t>& indexes) override {
    if (!on_row_) throw Error("The cursor is not on a row");
    for (std::size_t index : indexes) CheckOnRow(index);
  }

  bool IsNull(std::size_t index) override {
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    return Locate(index, data, length) == Found::kNull;
  }

  StoredText ReadStoredText(std::size_t index, const std::uint8_t*& data, std::size_t& length) override {
    if (index >= table_->def.layouts.size()) throw std::out_of_range("Column index out of range");
    const ColumnLayout& layout = table_->def.layouts[index];
    if (layout.type != ColumnType::kText || !layout.known_type || store_->pages.version() != Version::kJet4) {
      return StoredText::kOther;
    }
    return Locate(index, data, length) == Found::kNull ? StoredText::kNull : StoredText::kJet4;
  }

  bool ReadInteger(std::size_t index, std::int64_t& out) override {
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    const Found found = Locate(index, data, length);
    if (found != Found::kBytes) return false;
    const ColumnLayout& layout = table_->def.layouts[index];
    if (layout.known_type) {  // the checks DecodeValue makes, without building a Value
      if (LoadStoredInteger(layout.type, data, length, out)) return true;
      if (!IsIntegerType(layout.type)) return false;
    }
    return RowCursor::ReadInteger(index, out);  // throws for a short value, as Get does
  }

  std::uint64_t Position() const override {
    if (!on_row_) return kNoPosition;
    return (static_cast<std::uint64_t>(next_page_ - 1) << 16) | (next_row_ - 1u);
  }

  void Seek(std::uint64_t position) override {
    on_row_ = false;
    const std::uint64_t page_index = position >> 16;
    const auto row = static_cast<std::uint16_t>(position & 0xFFFF);
    const std::vector<std::uint32_t>& pages = table_->mapped_pages;
    if (page_index >= pages.size()) throw Error("No such row position in the table");
    if (!page_ || next_page_ != page_index + 1) {
      OpenPage(pages[page_index]);
      next_page_ = static_cast<std::size_t>(page_index) + 1;
    }
    next_row_ = static_cast<std::uint16_t>(row + 1);
    if (row >= page_->row_count() || !Load(row)) throw Error("No such row position in the table");
  }

 private:
  enum class Found { kNull, kTrue, kFalse, kBytes };

  void OpenPage(std::uint32_t number) {
    CheckOwnedPage(store_->pages, number, table_->def.page, table_->name);
    page_.emplace(store_->pages, number);
  }

  template <typename T>
  static void PutInPlace(Value& out, T value) {
    if (auto* held = std::get_if<T>(&out)) {
      *held = value;
    } else {
      out.emplace<T>(value);
    }
  }

  // A row test with its column's layout, and how it is made.
  enum class TestKind { kPresent, kInteger, kStoredText, kOther };
  struct ResolvedTest {
    const RowTest* test = nullptr;
    const ColumnLayout* layout = nullptr;
    TestKind kind = TestKind::kOther;
  };
  static constexpr std::size_t kMaxResolvedTests = 8;

  // False when some test needs Passes (too many tests, a column beyond the table's).
  bool Resolve(const std::vector<RowTest>& tests, std::array<ResolvedTest, kMaxResolvedTests>& resolved) const {
    const TableDef& def = table_->def;
    if (tests.size() > resolved.size()) return false;
    for (std::size_t i = 0; i < tests.size(); ++i) {
      const RowTest& t = tests[i];
      if (t.column >= def.layouts.size()) return false;
      const ColumnLayout& layout = def.layouts[t.column];
      TestKind kind = TestKind::kOther;
      if (t.text != nullptr) {
        if (layout.known_type && layout.type == ColumnType::kText && store_->pages.version() == Version::kJet4) {
          kind = TestKind::kStoredText;
        }
      } else if (!t.integer) {
        kind = TestKind::kPresent;
      } else if (layout.known_type && IsIntegerType(layout.type)) {
        kind = TestKind::kInteger;
      }
      resolved[i] = {&t, &layout, kind};
    }
    return true;
  }

  // Passes for the current row, through the resolved tests; what the quick ways cannot tell
  // (a short value, a text not stored as Jet 4 text) is left to the calls Passes makes.
  bool PassesResolved(const ResolvedTest* tests, std::size_t count) {
    for (const ResolvedTest* r = tests; r != tests + count; ++r) {
      const RowTest& t = *r->test;
      if (r->kind == TestKind::kOther) {
        if (!Passes(std::span<const RowTest>(&t, 1))) return false;
        continue;
      }
      // Every other test fails a null; the value is found in one place, which keeps the
      // scan's hottest call inlined.
      const std::uint8_t* data = nullptr;
      std::size_t length = 0;
      if (LocateIn(*r->layout, data, length) == Found::kNull) return false;
      switch (r->kind) {
        case TestKind::kStoredText:
          if (!t.text->PassesJet4(data, length)) return false;
          continue;
        case TestKind::kInteger: {
          std::int64_t value = 0;
          if (!LoadStoredInteger(r->layout->type, data, length, value) && !ReadInteger(t.column, value)) {
            return false;  // (ReadInteger throws for the short value)
          }
          if (value < t.low || value > t.high) return false;
          continue;
        }
        case TestKind::kPresent:
        case TestKind::kOther:
          continue;
      }
    }
    return true;
  }

  // An integer test of a fixed column of a Jet 4 row can be made from a few of its bytes.
  bool CanPrefilter(const ResolvedTest& r) const {
    return r.kind == TestKind::kInteger && r.layout->fixed && store_->pages.version() == Version::kJet4;
  }

  // What SurelyFails needs of the test and its column, found once a scan.
  struct Prefilter {
    std::size_t mask_byte;     // the column's null-mask bit: byte and bit
    std::uint8_t mask_bit;
    std::size_t number;        // the column's number, below the row's column count if it has it
    std::size_t value_start;   // its fixed bytes in the row
    std::size_t value_end;
    ColumnType type;
    std::int64_t low, high;
    bool var_table;            // rows end in a table of variable offsets
  };
  Prefilter MakePrefilter(const ResolvedTest& r) const {
    const ColumnLayout& layout = *r.layout;
    const std::size_t start = 2 + static_cast<std::size_t>(layout.fixed_offset);
    return {static_cast<std::size_t>(layout.number >> 3), static_cast<std::uint8_t>(1u << (layout.number & 7)),
            layout.number, start, start + layout.fixed_size, layout.type, r.test->low, r.test->high,
            table_->def.var_columns > 0};
  }

  // NextWhere's scan when the first test can be prefiltered: the rows that surely fail it are
  // passed over without being parsed; every other row is read and tested as usual.
  Reached ScanPrefiltered(const ResolvedTest* tests, std::size_t count, std::size_t& rows_left) {
    const Prefilter prefilter = MakePrefilter(tests[0]);
    for (;;) {
      on_row_ = false;
      if (!page_ || next_row_ >= page_->row_count()) {
        page_.reset();
        if (!NextPage()) return Reached::kEnd;
        continue;
      }
      const std::uint16_t rows = page_->row_count();
      while (next_row_ < rows && rows_left > 0 && SurelyFails(next_row_, prefilter)) {
        ++next_row_;
        --rows_left;
      }
      if (next_row_ >= rows) continue;
      if (rows_left == 0) return Reached::kLimit;
      const std::uint16_t index = next_row_++;
      if (!Load(index)) continue;  // deleted, or the target of a moved row
      --rows_left;
      if (PassesResolved(tests, count)) return Reached::kRow;
    }
  }

  // Whether row `index` of the current page fails the prefilter test (see CanPrefilter) as
  // reading it whole would find: its value null or out of range, with every bound that
  // reading checks on the way sound. False whenever that cannot be told from these bytes.
  bool SurelyFails(std::uint16_t index, const Prefilter& f) const {
    const std::uint8_t* row = nullptr;
    std::size_t length = 0;
    if (!page_->PlainRow(index, row, length) || length < 2) return false;
    const std::size_t column_count = LoadU16(row);
    const std::size_t mask_size = (column_count + 7) / 8;
    if (2 + mask_size > length) return false;
    std::size_t data_end = length - mask_size;
    if (f.var_table) {
      if (data_end < 4) return false;
      const std::size_t table_size = 2 * (static_cast<std::size_t>(LoadU16(row + data_end - 2)) + 1);
      if (data_end < 4 + table_size) return false;
      data_end -= 2 + table_size;
    }
    if (f.number >= column_count || !(row[length - mask_size + f.mask_byte] & f.mask_bit)) return true;  // null
    if (f.value_end > data_end) return false;
    std::int64_t value = 0;
    if (!LoadStoredInteger(f.type, row + f.value_start, f.value_end - f.value_start, value)) return false;
    return value < f.low || value > f.high;
  }

  // Asks for the next page while this one is read: a scan waits on memory, not on work.
  void Prefetch(std::uint32_t number) const {
#if defined(__GNUC__)
    const Pages& pages = store_->pages;
    const std::uint8_t* page = pages.Page(number);
    for (std::size_t at = 0; at < pages.page_size(); at += 64) __builtin_prefetch(page + at);
#else
    (void)number;
#endif
  }

  // Makes row `index` of the current page current; false for a deleted row or an overflow
  // target (read through its header row instead).
  bool Load(std::uint16_t index) {
    const Pages& pages = store_->pages;
    std::uint16_t flags = page_->flags(index);
    if (flags & kRowDeleted) return false;
    RowSpan row = page_->Row(index);
    bool deleted = false;
    for (int hops = 0; flags & kRowOverflow; ++hops) {
      if (hops == kMaxOverflowHops) throw FormatError("Overflow rows point at each other in a loop");
      if (row.length < 4) throw FormatError("An overflow row is too short for its pointer");
      row = RowAtPointer(pages, LoadU32(row.data));
      // The target carries 0x8000 alone; with 0x4000 too it was deleted.
      deleted = (row.flags & kRowDeleted) && (row.flags & kRowOverflow);
      flags = (row.flags & kRowDeleted) ? 0 : row.flags;
    }
    if (deleted) return false;
    reader_.Parse(pages.version(), row.data, row.length, table_->def.var_columns > 0);
    on_row_ = true;
    return true;
  }

  // The stored bytes of column `index` of the current row (checked to lie in the row).
  Found Locate(std::size_t index, const std::uint8_t*& data, std::size_t& length) const {
    const TableDef& def = table_->def;
    if (index >= def.layouts.size()) throw std::out_of_range("Column index out of range");
    if (!on_row_) throw Error("The cursor is not on a row");
    return LocateIn(def.layouts[index], data, length);
  }

  // Check's work, on a row.
  void CheckOnRow(std::size_t index) {
    const TableDef& def = table_->def;
    if (index >= def.layouts.size()) throw std::out_of_range("Column index out of range");
    const ColumnLayout& layout = def.layouts[index];
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    if (LocateIn(layout, data, length) != Found::kBytes) return;
    if (layout.known_type && length >= FixedValueSize(layout.type)) return;  // nothing can fail
    CheckValue(store_->pages, def.columns[index], layout, data, length);
  }

  // Locate for a column of the table, on a row.
  Found LocateIn(const ColumnLayout& layout, const std::uint8_t*& data, std::size_t& length) const {
    const bool bit = reader_.Bit(layout.number);
    if (layout.type == ColumnType::kBoolean && layout.known_type) return bit ? Found::kTrue : Found::kFalse;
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

  friend class FactsGathering;

  std::shared_ptr<const Store> store_;
  std::shared_ptr<const TableData> table_;
  std::size_t next_page_ = 0;
  std::size_t end_page_;
  std::optional<DataPage> page_;
  std::uint16_t next_row_ = 0;
  bool on_row_ = false;
  bool check_at_end_;
  RowReader reader_;
};

// One pass over a table's rows for its RowFacts, made a part at a time: what IsNull and
// ReadInteger would give for every column, without a call per value. A column whose value
// cannot be read in some row is left out (a scan reads that row itself, and fails as it
// would); a row that does not parse, or more than `max_rows` rows, leaves the table without
// facts.
class FactsGathering {
 public:
  FactsGathering(std::shared_ptr<const Store> store, std::shared_ptr<const TableData> table, std::size_t max_rows)
      : cursor_(std::move(store), std::move(table)), max_rows_(max_rows) {
    const TableDef& def = cursor_.table_->def;
    const std::size_t column_count = def.columns.size();
    facts_ = std::make_shared<RowFacts>();
    facts_->columns.resize(column_count);
    const std::size_t expected = std::min<std::size_t>(def.row_count, max_rows);
    facts_->positions.reserve(expected);
    need_.assign(column_count, 0);
    check_size_.assign(column_count, 0);
    texts_.resize(column_count);
    for (std::size_t c = 0; c < column_count; ++c) {
      const ColumnLayout& layout = def.layouts[c];
      RowFacts::ColumnFacts& column = facts_->columns[c];
      column.kept = true;
      if (layout.known_type) check_size_[c] = FixedValueSize(layout.type);
      if (check_size_[c] == SIZE_MAX) checks_ = false;
      column.present.reserve((expected + 63) / 64);
      if (!layout.known_type) continue;
      if (layout.type == ColumnType::kByte) need_[c] = 1;
      if (layout.type == ColumnType::kInteger) need_[c] = 2;
      if (layout.type == ColumnType::kLongInteger) need_[c] = 4;
      if (need_[c] != 0) column.integers.reserve(expected);
      if (layout.type == ColumnType::kText && cursor_.store_->pages.version() == Version::kJet4) {
        texts_[c].emplace(column);
        column.text_ids.reserve(expected);
      }
    }
  }

  // Reads at most `rows` more rows; true once the pass is over, and facts() is its result
  // (null when the table cannot have facts). Throws IoError as a scan does.
  bool Step(std::size_t rows) {
    if (!facts_) return true;
    try {
      for (; rows > 0; --rows) {
        if (!cursor_.Next()) {
          facts_->row_count = row_;
          if (!checks_) facts_->sound.clear();
          return true;
        }
        if (row_ == max_rows_) {
          facts_.reset();
          return true;
        }
        AddRow();
      }
    } catch (const FormatError&) {
      facts_.reset();
      return true;
    }
    return false;
  }
  std::shared_ptr<const RowFacts> facts() const { return facts_; }

 private:
  void AddRow() {
    const std::size_t column_count = facts_->columns.size();
    if ((row_ & 63) == 0) {
      for (auto& column : facts_->columns) column.present.push_back(0);
    }
    facts_->positions.push_back(cursor_.Position());
    const std::uint64_t bit = std::uint64_t{1} << (row_ & 63);
    bool sound = checks_;
    for (std::size_t c = 0; c < column_count; ++c) {
      RowFacts::ColumnFacts& column = facts_->columns[c];
      if (!column.kept) continue;
      const std::uint8_t* data = nullptr;
      std::size_t length = 0;
      TableCursor::Found found = TableCursor::Found::kNull;
      try {
        found = cursor_.Locate(c, data, length);
      } catch (const FormatError&) {
        column = RowFacts::ColumnFacts{};
        checks_ = sound = false;  // the column's later rows are not looked at
        continue;
      }
      const bool present = found != TableCursor::Found::kNull;
      if (found == TableCursor::Found::kBytes && length < check_size_[c]) sound = false;
      if (need_[c] != 0) {
        std::int32_t value = 0;
        if (present) {
          if (length < need_[c]) {  // Get throws for it: a scan reads the row instead
            column = RowFacts::ColumnFacts{};
            checks_ = sound = false;
            continue;
          }
          value = need_[c] == 4 ? static_cast<std::int32_t>(LoadU32(data))
                                : (need_[c] == 2 ? static_cast<std::int16_t>(LoadU16(data)) : data[0]);
        }
        column.integers.push_back(value);
      }
      if (texts_[c]) texts_[c]->Add(present, std::string_view(reinterpret_cast<const char*>(data), length));
      if (present) column.present[row_ >> 6] |= bit;
    }
    if ((row_ & 63) == 0) facts_->sound.push_back(0);
    if (sound) facts_->sound[row_ >> 6] |= bit;
    ++row_;
  }

  TableCursor cursor_;
  std::size_t max_rows_;
  std::shared_ptr<RowFacts> facts_;
  std::vector<std::size_t> need_;        // integer columns: bytes the value needs
  std::vector<std::size_t> check_size_;  // fewer bytes fail Check
  bool checks_ = true;  // false: some Check needs more than the value's size (a long value)
  std::vector<std::optional<TextNumbering>> texts_;  // Jet 4 text columns
  std::size_t row_ = 0;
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
      if (EqualsIgnoreCase(columns[i].name, name)) return static_cast<int>(i);
    }
    return -1;
  }
  std::uint32_t row_count_hint() const override { return data_->def.row_count; }
  std::unique_ptr<RowCursor> Rows() const override {
    return std::make_unique<TableCursor>(store_, data_);
  }
  const std::vector<Index>& indexes() const override { return data_->indexes; }
  std::unique_ptr<RowCursor> Seek(const IndexRange& range) const override {
    // A cursor's positions count the mapped pages.
    auto position_of = [data = data_](std::uint32_t row_pointer) {
      const std::vector<std::uint32_t>& pages = data->mapped_pages;
      const auto at = std::lower_bound(pages.begin(), pages.end(), row_pointer >> 8);
      if (at == pages.end() || *at != row_pointer >> 8) return RowCursor::kNoPosition;
      return (static_cast<std::uint64_t>(at - pages.begin()) << 16) | (row_pointer & 0xFF);
    };
    return std::make_unique<SoughtRows>(Rows(), std::make_unique<IndexSeek>(store_->pages, data_->name, data_->def, range),
                                        std::move(position_of), data_->name);
  }
  std::vector<std::unique_ptr<RowCursor>> PartRows(std::size_t pages) const override {
    std::vector<std::unique_ptr<RowCursor>> parts;
    // A cursor reads nothing but the file's bytes and the table's definition, which do not
    // change: safe to share unless reading them fills a cache.
    if (!store_->source->InMemory() || store_->pages.encrypted()) return parts;
    pages = std::max<std::size_t>(pages, 1);
    for (std::size_t first = 0; first < data_->mapped_pages.size(); first += pages) {
      parts.push_back(std::make_unique<TableCursor>(store_, data_, true, first, first + pages));
    }
    return parts;
  }
  std::shared_ptr<const RowFacts> Facts() const override {
    bool pending = false;
    return FactsInSteps(SIZE_MAX, pending);
  }
  std::shared_ptr<const RowFacts> FactsInSteps(std::size_t rows, bool& pending) const override {
    pending = false;
    const TableData& data = *data_;
    if (!data.gathering) {
      if (data.facts_requests >= 2 || ++data.facts_requests < 2) return data.facts;
      // A position, an integer or text index per column, a bit per column and one more.
      const std::size_t row_bytes = 8 + 4 * data.def.columns.size() + data.def.columns.size() / 8 + 1;
      // The table data owns the gathering: its cursor must not own the table data back.
      data.gathering = std::make_shared<FactsGathering>(
          store_, std::shared_ptr<const TableData>(std::shared_ptr<const TableData>(), data_.get()),
          kFactsBudget / row_bytes);
    }
    try {
      if (!data.gathering->Step(rows)) {
        pending = true;
        return nullptr;
      }
    } catch (...) {
      data.gathering.reset();
      data.facts_requests = 1;  // an IoError, say: the next request tries again
      throw;
    }
    data.facts = data.gathering->facts();
    data.gathering.reset();
    return data.facts;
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

Snapshot ReadSnapshot(std::unique_ptr<FileSource> source, std::string_view password) {
  const std::size_t head = std::min<std::size_t>(source->size(), kHeaderBytes);
  Header header = ReadHeader(source->Range(0, head), head);
  if (!header.password.empty() && header.password != password) {
    throw PasswordError(password.empty() ? "The database is protected by a password"
                                         : "The database password is wrong");
  }
  Snapshot snap;
  auto store = std::make_shared<const Store>(std::move(source), header);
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
  auto rows = std::make_unique<TableCursor>(store, catalog, false);
  while (rows->Next()) {
    int type = static_cast<int>(IntegerOf(rows->Get(static_cast<std::size_t>(type_col))) & 0x7F);
    if (type != kObjectTypeTable) continue;
    Value name = rows->Get(static_cast<std::size_t>(name_col));
    const auto* text = std::get_if<std::string>(&name);
    if (text == nullptr || text->empty()) continue;
    CatalogEntry entry;
    entry.name = *text;
    entry.folded_name = FoldCaseUtf8(*text);
    entry.id = static_cast<std::uint32_t>(IntegerOf(rows->Get(static_cast<std::size_t>(id_col))));
    entry.type = type;
    if (flags_col >= 0) {
      entry.flags = static_cast<std::uint32_t>(IntegerOf(rows->Get(static_cast<std::size_t>(flags_col))));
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
    auto it = snap_.by_folded_name.find(FoldCaseUtf8(name));
    if (it == snap_.by_folded_name.end()) {
      throw NotFoundError("The database has no table \"" + std::string(name) + "\"");
    }
    const CatalogEntry& entry = snap_.tables[it->second];
    std::uint32_t page = entry.id & 0x00FFFFFFu;
    auto cached = cache_.find(page);
    if (cached == cache_.end()) {
      cached = cache_.emplace(page, LoadTable(*snap_.store, entry.name, page)).first;
    }
    return std::make_unique<TableImpl>(snap_.store, cached->second);
  }

  bool Refresh() override {
    if (path_.empty() || !snap_.store->source->Changed()) return false;
    Snapshot fresh = ReadSnapshot(OpenFileSource(path_), password_);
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
  Snapshot snap = ReadSnapshot(OpenFileSource(path), password);
  return std::make_unique<DatabaseImpl>(path, std::string(password), std::move(snap));
}

std::unique_ptr<Database> Database::Open(std::unique_ptr<FileSource> source,
                                         std::string_view password) {
  if (source == nullptr) throw IoError("No database file was given");
  Snapshot snap = ReadSnapshot(std::move(source), password);
  return std::make_unique<DatabaseImpl>(std::string(), std::string(password), std::move(snap));
}

}  // namespace jet
