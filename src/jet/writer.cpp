#include "jet/writer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <set>

#include "core/calendar.h"
#include "jet/catalog_format.h"
#include "jet/header.h"
#include "jet/index_key.h"
#include "jet/index_text_key.h"
#include "jet/pages.h"
#include "jet/writer_encoding.h"
#include "jet/writer_index.h"
#include "core/case_folding.h"

namespace jet {

using namespace writer_detail;

namespace {

constexpr std::uint32_t kDataHeaderSize = 14;
constexpr std::uint32_t kMaxRowsPerPage = 255;
constexpr std::uint32_t kMaxRowSize = 4060;
constexpr std::uint32_t kTdefMagic = 1625;
constexpr std::uint32_t kRealIndexTag = 1923;
constexpr std::uint8_t kPlainIndexFlags = 0x80;  // set by Access 2000 and later on every index
constexpr std::size_t kInlineLongValueMax = 64;
constexpr std::size_t kSingleLvalRowMax = 4076;
constexpr std::size_t kChainChunkMax = 4072;
constexpr std::size_t kLongValueMax = 0xFFFFFF;
constexpr std::uint32_t kInlineMapBitmapBytes = 64;
constexpr std::uint32_t kInlineMapPages = kInlineMapBitmapBytes * 8;
constexpr std::uint32_t kBitmapPagePages = (kPageSize - 4) * 8;

constexpr std::int64_t kTablesContainerId = 0x0F000001;
constexpr std::int64_t kDatabasesContainerId = 0x0F000002;
constexpr std::int64_t kRelationshipsContainerId = 0x0F000003;
constexpr std::int64_t kTopContainerId = 0x0F000000;
constexpr std::int64_t kSystemObjectFlagsAsLong = static_cast<std::int32_t>(kSystemObjectFlag);

using Page = std::array<std::uint8_t, kPageSize>;

std::uint32_t RowPointer(std::uint32_t page, std::uint32_t row) { return (page << 8) | row; }

// Size in the fixed area, or 0 for a variable column; Boolean lives in the null mask.
std::uint16_t FixedSize(ColumnType type) {
  switch (type) {
    case ColumnType::kBoolean: return 0;
    case ColumnType::kByte: return 1;
    case ColumnType::kInteger: return 2;
    case ColumnType::kLongInteger: return 4;
    case ColumnType::kCurrency: return 8;
    case ColumnType::kSingle: return 4;
    case ColumnType::kDouble: return 8;
    case ColumnType::kDateTime: return 8;
    case ColumnType::kGuid: return 16;
    default: return 0;
  }
}

bool IsFixed(ColumnType type) {
  return type == ColumnType::kBoolean || FixedSize(type) > 0;
}

bool IsLongValue(ColumnType type) {
  return type == ColumnType::kMemo || type == ColumnType::kOle;
}

// Access's rules for object names: 1-64 characters, no . ! ` [ ], no leading space,
// no control characters.
void CheckObjectName(const std::string& name, const char* what) {
  std::size_t units = 0;
  std::vector<std::uint8_t> ucs2;
  try {
    ucs2 = Utf8ToUcs2Le(name, &units);
  } catch (const Error&) {
    throw Error(std::string(what) + " name is not valid UTF-8");
  }
  if (units == 0 || units > 64) {
    throw Error(std::string(what) + " name \"" + name + "\" must have 1 to 64 characters");
  }
  if (name.front() == ' ') {
    throw Error(std::string(what) + " name \"" + name + "\" must not begin with a space");
  }
  for (unsigned char c : name) {
    if (c < 0x20 || c == '.' || c == '!' || c == '`' || c == '[' || c == ']') {
      throw Error(std::string(what) + " name \"" + name + "\" holds a character Jet forbids");
    }
  }
}

std::vector<std::uint8_t> PasswordBytes(const std::string& password) {
  std::size_t units = 0;
  std::vector<std::uint8_t> ucs2;
  try {
    ucs2 = Utf8ToUcs2Le(password, &units);
  } catch (const Error&) {
    throw Error("the database password is not valid UTF-8");
  }
  if (units > 20) throw Error("a database password has at most 20 characters");
  for (std::size_t i = 0; i + 1 < ucs2.size(); i += 2) {
    if (ucs2[i] == 0 && ucs2[i + 1] == 0) {
      throw Error("a database password cannot hold a NUL character");
    }
  }
  return ucs2;
}

double NowAsJetDate() {
  using namespace std::chrono;
  const double seconds =
      duration<double>(system_clock::now().time_since_epoch()).count();
  return seconds / 86400.0 + static_cast<double>(core::kJetDayOf1970);
}

// A data page being filled: rows grow down from the end, offsets up from the header.
class DataPageBuilder {
 public:
  explicit DataPageBuilder(std::uint32_t owner) : owner_(owner) { Clear(); }

  bool Fits(std::size_t row_size) const {
    return rows_ < kMaxRowsPerPage && row_size + 2 <= FreeSpace();
  }
  bool empty() const { return rows_ == 0; }

  // Places a row that Fits(); returns its index on the page.
  std::uint32_t Add(const std::uint8_t* row, std::size_t size) {
    top_ -= static_cast<std::uint32_t>(size);
    std::memcpy(bytes_.data() + top_, row, size);
    StoreU16(bytes_.data() + kDataHeaderSize + 2 * rows_, top_);
    return rows_++;
  }

  const Page& Finish() {
    StoreU16(bytes_.data() + 2, FreeSpace());
    StoreU16(bytes_.data() + 12, rows_);
    return bytes_;
  }

  void Clear() {
    bytes_.fill(0);
    bytes_[0] = kPageData;
    bytes_[1] = 0x01;
    StoreU32(bytes_.data() + 4, owner_);
    rows_ = 0;
    top_ = kPageSize;
  }

 private:
  std::uint32_t FreeSpace() const { return top_ - kDataHeaderSize - 2 * rows_; }

  std::uint32_t owner_;
  Page bytes_{};
  std::uint32_t rows_ = 0;
  std::uint32_t top_ = kPageSize;
};

// Pages go to their place in the file as soon as they are complete.
class PageFile {
 public:
  explicit PageFile(const std::filesystem::path& path) {
    out_.open(path, std::ios::binary | std::ios::out | std::ios::trunc);
    if (!out_) {
      const std::u8string name = path.u8string();
      throw IoError("cannot create the database file " + std::string(name.begin(), name.end()));
    }
  }

  std::uint32_t Allocate() {
    if (next_ >= (std::numeric_limits<std::int32_t>::max() / kPageSize)) {
      throw Error("the database would exceed the 2 GiB Jet 4 limit");
    }
    return next_++;
  }
  std::uint32_t page_count() const { return next_; }

  void Write(std::uint32_t page, const std::uint8_t* bytes) {
    out_.seekp(static_cast<std::streamoff>(page) * kPageSize);
    out_.write(reinterpret_cast<const char*>(bytes), kPageSize);
    if (!out_) throw IoError("cannot write the database file (disk full?)");
  }

  void Close() {
    out_.flush();
    out_.close();
    if (out_.fail()) throw IoError("cannot write the database file (disk full?)");
  }

 private:
  std::ofstream out_;
  std::uint32_t next_ = 0;
};

// A set of pages written as one usage-map row (inline when the pages fit 512 of them,
// otherwise a reference map over bitmap pages).
struct UsageMap {
  std::vector<std::uint32_t> pages;  // ascending
  std::uint32_t row_pointer = 0;
  std::vector<std::uint32_t> bitmap_pages;  // reference maps: 0 where no page falls

  bool Inline() const {
    return pages.empty() || pages.back() - pages.front() < kInlineMapPages;
  }
  std::size_t RowSize() const {
    if (Inline()) return 5 + kInlineMapBitmapBytes;
    return 1 + 4 * (pages.back() / kBitmapPagePages + 1);
  }
};

struct ColumnLayout {
  ColumnDef def;
  std::uint16_t number = 0;
  std::uint16_t var_index = 0;
  std::uint16_t fixed_offset = 0;
  std::uint16_t length = 0;  // bytes, as declared
  bool fixed = false;
  bool compressible = false;  // text stored in Jet's one-byte form where that is shorter
};

// Long values of one memo/OLE column: its own LVAL pages.
struct LongValueStore {
  std::uint16_t column_number = 0;
  std::vector<std::uint32_t> pages;
  std::optional<DataPageBuilder> current;
  std::uint32_t current_page = 0;
  std::size_t owned_map = 0;
  std::size_t free_map = 0;
};

struct IndexState {
  IndexDef def;
  std::vector<std::size_t> columns;  // into the table's columns, in key order
  IndexEntries entries;  // until the tree is written
  std::optional<std::string> unencodable;  // the first value without a key: no tree then
  IndexTree tree;
  std::uint32_t distinct_keys = 0;
  std::size_t map = 0;
};

struct TableState {
  std::string name;
  std::vector<ColumnLayout> columns;
  std::uint16_t var_count = 0;
  std::uint16_t fixed_size = 0;
  std::vector<std::uint32_t> tdef_pages;
  std::uint32_t row_count = 0;
  std::int64_t last_autonumber = 0;
  bool system = false;
  std::vector<std::uint32_t> data_pages;
  std::optional<DataPageBuilder> current;
  std::uint32_t current_page = 0;
  std::vector<LongValueStore> long_values;
  std::size_t owned_map = 0;
  std::size_t free_map = 0;
  std::vector<IndexState> indexes;
};

// Bytes of an index's parts in the definition: row-count block, real and logical index.
constexpr std::size_t kIndexCountBlockSize = 12;
constexpr std::size_t kRealIndexSize = 52;
constexpr std::size_t kLogicalIndexSize = 28;
constexpr std::size_t kIndexColumnSlots = 10;

std::size_t TdefSize(const TableState& t) {
  std::size_t size = 63 + 25 * t.columns.size() + 2;
  for (const auto& c : t.columns) {
    size += 2 + Utf8ToUcs2Le(c.def.name).size();
    if (IsLongValue(c.def.type)) size += 10;
  }
  for (const IndexState& index : t.indexes) {
    size += kIndexCountBlockSize + kRealIndexSize + kLogicalIndexSize + 2 + Utf8ToUcs2Le(index.def.name).size();
  }
  return size;
}

// Jet's compressed form (FF FE, then one byte per character) for text made only of
// U+0001-U+00FF, where it is shorter. Text with any other character stays UCS-2, as
// Access leaves it; the form that switches between the two is never written.
void CompressText(std::vector<std::uint8_t>& ucs2) {
  const std::size_t units = ucs2.size() / 2;
  if (units < 3) return;
  for (std::size_t i = 0; i < units; ++i) {
    if (ucs2[2 * i + 1] != 0 || ucs2[2 * i] == 0) return;
  }
  std::vector<std::uint8_t> out;
  out.reserve(units + 2);
  out.push_back(0xFF);
  out.push_back(0xFE);
  for (std::size_t i = 0; i < units; ++i) out.push_back(ucs2[2 * i]);
  ucs2 = std::move(out);
}

std::string ColumnError(const ColumnLayout& c, const std::string& what) {
  return "column \"" + c.def.name + "\": " + what;
}

}  // namespace

class DatabaseWriter::Impl {
 public:
  Impl(const std::string& path, WriterOptions options)
      : target_(std::filesystem::path(std::u8string(path.begin(), path.end()))),
        temporary_(std::filesystem::path(target_) += ".partial"),
        options_(std::move(options)),
        password_ucs2_(PasswordBytes(options_.password)),
        file_(temporary_) {
    if (options_.creation_date == 0) options_.creation_date = NowAsJetDate();
    file_.Allocate();  // 0: header
    file_.Allocate();  // 1: global usage map
    AddSystemTables();
  }

  ~Impl() {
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
    if (table_names_.count(core::FoldCaseUtf8(name)) != 0) {
      throw Error("table \"" + name + "\" exists already");
    }
    if (columns.empty() || columns.size() > 255) {
      throw Error("table \"" + name + "\" must have 1 to 255 columns");
    }

    TableState t;
    t.name = name;
    t.system = system;
    std::set<std::string> column_names;
    for (const ColumnDef& def : columns) {
      CheckObjectName(def.name, "column");
      if (!column_names.insert(core::FoldCaseUtf8(def.name)).second) {
        throw Error("table \"" + name + "\" has two columns named \"" + def.name + "\"");
      }
      ColumnLayout c;
      c.def = def;
      c.number = static_cast<std::uint16_t>(t.columns.size());
      c.fixed = IsFixed(def.type);
      c.compressible =
          !system && (def.type == ColumnType::kText || def.type == ColumnType::kMemo);
      switch (def.type) {
        case ColumnType::kText:
          if (c.def.length == 0) c.def.length = 255;
          if (c.def.length > 255) throw Error(ColumnError(c, "text holds at most 255 characters"));
          c.length = static_cast<std::uint16_t>(2 * c.def.length);
          break;
        case ColumnType::kBinary:
          if (c.def.length == 0) c.def.length = 255;
          if (c.def.length > 510) throw Error(ColumnError(c, "binary holds at most 510 bytes"));
          c.length = c.def.length;
          break;
        case ColumnType::kMemo:
        case ColumnType::kOle:
          c.length = 0;
          break;
        case ColumnType::kBoolean:
          c.length = 1;
          break;
        default:
          c.length = FixedSize(def.type);
          if (c.length == 0) throw Error(ColumnError(c, "this column type cannot be written"));
      }
      if (def.autonumber && def.type != ColumnType::kLongInteger) {
        throw Error(ColumnError(c, "only a Long Integer column can be an autonumber"));
      }
      if (c.fixed) {
        c.fixed_offset = t.fixed_size;
        t.fixed_size = static_cast<std::uint16_t>(t.fixed_size + FixedSize(def.type));
      } else {
        c.var_index = t.var_count++;
      }
      if (IsLongValue(def.type)) {
        LongValueStore lv;
        lv.column_number = c.number;
        t.long_values.push_back(std::move(lv));
      }
      t.columns.push_back(std::move(c));
    }
    AddIndexes(t, indexes);
    const std::size_t tdef_size = TdefSize(t);
    EndTable();
    // The first page holds the definition's first 4096 bytes, each further one 4088 more.
    std::size_t pages = 1;
    if (tdef_size > kPageSize) {
      pages += (tdef_size - kPageSize + (kPageSize - 8) - 1) / (kPageSize - 8);
    }
    // The catalog is defined first, so its definition lands on page 2, where readers look.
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
    // Encode everything first so a bad value leaves the table unchanged.
    const std::size_t mask_size = (t.columns.size() + 7) / 8;
    std::vector<std::uint8_t> fixed(t.fixed_size, 0);
    std::vector<std::vector<std::uint8_t>> variable(t.var_count);
    std::vector<std::uint8_t> mask(mask_size, 0);
    std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> long_values;
    std::int64_t autonumber = t.last_autonumber;
    std::int64_t autonumber_given = 0;  // to a null in the autonumber column

    for (std::size_t i = 0; i < t.columns.size(); ++i) {
      const ColumnLayout& c = t.columns[i];
      const Value& v = values[i];
      bool present = !IsNull(v);
      if (c.def.autonumber) {
        std::int64_t n = 0;
        if (!present) {
          n = autonumber_given = autonumber + 1;
        } else if (const auto* given = std::get_if<std::int64_t>(&v)) {
          n = *given;
        } else {
          throw Error(ColumnError(c, "an autonumber takes an integer or null"));
        }
        if (n < 1 || n > std::numeric_limits<std::int32_t>::max()) {
          throw Error(ColumnError(c, "autonumber out of range"));
        }
        autonumber = std::max(autonumber, n);
        StoreU32(fixed.data() + c.fixed_offset, static_cast<std::uint32_t>(n));
        present = true;
      } else if (present) {
        EncodeValue(c, v, fixed, variable, long_values);
        if (c.def.type == ColumnType::kBoolean) present = std::get<bool>(v);
      } else if (c.def.type == ColumnType::kBoolean) {
        throw Error(ColumnError(c, "a Yes/No column cannot be null"));
      }
      if (present) mask[c.number / 8] |= static_cast<std::uint8_t>(1u << (c.number % 8));
    }

    // Long values: inline while the row stays small, otherwise on LVAL pages (written
    // only once the row is known to fit).
    std::size_t row_size = 2 + fixed.size() + mask_size;
    if (t.var_count > 0) row_size += 2 + 2 * (t.var_count + 1);
    for (const auto& v : variable) row_size += v.size();
    std::vector<bool> goes_inline(long_values.size());
    for (std::size_t k = 0; k < long_values.size(); ++k) {
      goes_inline[k] = long_values[k].second.size() <= kInlineLongValueMax;
      row_size += 12 + (goes_inline[k] ? long_values[k].second.size() : 0);
    }
    if (row_size > kMaxRowSize) {
      throw Error("a row of table \"" + t.name + "\" needs " + std::to_string(row_size) +
                  " bytes, more than a Jet page holds");
    }
    for (std::size_t k = 0; k < long_values.size(); ++k) {
      const std::size_t col = long_values[k].first;
      const std::vector<std::uint8_t>& data = long_values[k].second;
      std::vector<std::uint8_t> header(12, 0);
      StoreU32(header.data(), static_cast<std::uint32_t>(data.size()));
      if (goes_inline[k]) {
        header[3] = 0x80;
        header.insert(header.end(), data.begin(), data.end());
      } else {
        LongValueStore& store = StoreFor(t, t.columns[col].number);
        if (data.size() <= kSingleLvalRowMax) {
          header[3] = 0x40;
          StoreU32(header.data() + 4, PutLongValueRow(t, store, data.data(), data.size()));
        } else {
          header[3] = 0x00;
          StoreU32(header.data() + 4, PutLongValueChain(t, store, data));
        }
      }
      variable[t.columns[col].var_index] = std::move(header);
    }

    std::vector<std::uint8_t> row;
    row.reserve(row_size);
    AppendU16(row, static_cast<std::uint32_t>(t.columns.size()));
    row.insert(row.end(), fixed.begin(), fixed.end());
    std::vector<std::uint32_t> offsets;
    for (const auto& v : variable) {
      offsets.push_back(static_cast<std::uint32_t>(row.size()));
      row.insert(row.end(), v.begin(), v.end());
    }
    if (t.var_count > 0) {
      offsets.push_back(static_cast<std::uint32_t>(row.size()));  // end of the data
      for (std::size_t k = offsets.size(); k-- > 0;) AppendU16(row, offsets[k]);
      AppendU16(row, t.var_count);
    }
    row.insert(row.end(), mask.begin(), mask.end());

    const std::uint32_t row_pointer = PutDataRow(t, row);
    for (IndexState& index : t.indexes) {
      if (index.unencodable) continue;
      std::vector<std::uint8_t> key;
      for (const std::size_t c : index.columns) {
        const ColumnLayout& column = t.columns[c];
        const Value& v = values[c];
        if (column.def.autonumber && IsNull(v)) {
          AppendIntegerKey(column.def.type, autonumber_given, true, key);
        } else if (IsNull(v)) {
          AppendNullKey(true, key);
        } else if (const auto* text = std::get_if<std::string>(&v)) {
          if (!AppendTextKey(*text, true, key)) index.unencodable = *text;
        } else {
          AppendIntegerKey(column.def.type, std::get<std::int64_t>(v), true, key);
        }
      }
      if (index.unencodable) {
        index.entries = IndexEntries();
      } else {
        index.entries.Add(key, row_pointer);
      }
    }
    t.last_autonumber = autonumber;
    ++t.row_count;
  }

  const std::vector<LeftOutIndex>& left_out() const { return left_out_; }

  void Finish() {
    if (finished_) throw Error("the database is already finished");
    EndTable();
    WriteCatalog();
    WriteMapsAndDefinitions();
    WriteHeader();
    file_.Close();
    std::error_code error;
    std::filesystem::rename(temporary_, target_, error);
    if (error) {
      std::filesystem::remove(target_, error);
      std::filesystem::rename(temporary_, target_, error);
      if (error) throw IoError("cannot move the new database into place: " + error.message());
    }
    finished_ = true;
  }

 private:
  void AddSystemTables() {
    using T = ColumnType;
    BeginTable("MSysObjects",
               {{"Id", T::kLongInteger}, {"ParentId", T::kLongInteger}, {"Name", T::kText, 255},
                {"Type", T::kInteger}, {"DateCreate", T::kDateTime},
                {"DateUpdate", T::kDateTime}, {"Owner", T::kBinary, 255},
                {"Flags", T::kLongInteger}, {"Database", T::kMemo}, {"Connect", T::kMemo},
                {"ForeignName", T::kText, 255}, {"RmtInfoShort", T::kBinary, 255},
                {"RmtInfoLong", T::kOle}, {"Lv", T::kOle}, {"LvProp", T::kOle},
                {"LvModule", T::kOle}, {"LvExtra", T::kOle}},
               {}, true);
    catalog_ = tables_.size() - 1;
    open_ = false;  // its rows come last, when every object is known
    BeginTable("MSysACEs",
               {{"ACM", T::kLongInteger}, {"FInheritable", T::kBoolean},
                {"ObjectId", T::kLongInteger}, {"SID", T::kBinary, 255}},
               {}, true);
    BeginTable("MSysQueries",
               {{"Attribute", T::kByte}, {"Expression", T::kMemo}, {"Flag", T::kInteger},
                {"LvExtra", T::kOle}, {"Name1", T::kMemo}, {"Name2", T::kMemo},
                {"ObjectId", T::kLongInteger}, {"Order", T::kBinary, 255}},
               {}, true);
    BeginTable("MSysRelationships",
               {{"ccolumn", T::kLongInteger}, {"grbit", T::kLongInteger},
                {"icolumn", T::kLongInteger}, {"szColumn", T::kText, 64},
                {"szObject", T::kText, 64}, {"szReferencedColumn", T::kText, 64},
                {"szReferencedObject", T::kText, 64}, {"szRelationship", T::kText, 64}},
               {}, true);
    EndTable();
  }

  void EncodeValue(const ColumnLayout& c, const Value& v, std::vector<std::uint8_t>& fixed,
                   std::vector<std::vector<std::uint8_t>>& variable,
                   std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>>& long_values) {
    std::uint8_t* f = fixed.data() + c.fixed_offset;
    auto integer = [&](std::int64_t min, std::int64_t max) {
      const auto* n = std::get_if<std::int64_t>(&v);
      if (n == nullptr) throw Error(ColumnError(c, "expects an integer"));
      if (*n < min || *n > max) {
        throw Error(ColumnError(c, "value " + std::to_string(*n) + " is out of range"));
      }
      return *n;
    };
    switch (c.def.type) {
      case ColumnType::kBoolean: {
        const auto* b = std::get_if<bool>(&v);
        if (b == nullptr) throw Error(ColumnError(c, "expects true or false"));
        return;  // the value is the null-mask bit, set by the caller
      }
      case ColumnType::kByte:
        f[0] = static_cast<std::uint8_t>(integer(0, 255));
        return;
      case ColumnType::kInteger:
        StoreU16(f, static_cast<std::uint32_t>(integer(-32768, 32767)));
        return;
      case ColumnType::kLongInteger:
        StoreU32(f, static_cast<std::uint32_t>(integer(std::numeric_limits<std::int32_t>::min(),
                                                       std::numeric_limits<std::int32_t>::max())));
        return;
      case ColumnType::kCurrency: {
        const auto* m = std::get_if<Currency>(&v);
        if (m == nullptr) throw Error(ColumnError(c, "expects a currency value"));
        StoreU64(f, static_cast<std::uint64_t>(m->scaled));
        return;
      }
      case ColumnType::kSingle: {
        const auto* x = std::get_if<float>(&v);
        if (x == nullptr) throw Error(ColumnError(c, "expects a single-precision number"));
        std::uint32_t bits;
        std::memcpy(&bits, x, 4);
        StoreU32(f, bits);
        return;
      }
      case ColumnType::kDouble: {
        const auto* x = std::get_if<double>(&v);
        if (x == nullptr) throw Error(ColumnError(c, "expects a number"));
        StoreF64(f, *x);
        return;
      }
      case ColumnType::kDateTime: {
        const auto* d = std::get_if<DateTime>(&v);
        if (d == nullptr) throw Error(ColumnError(c, "expects a date"));
        if (!std::isfinite(d->days)) throw Error(ColumnError(c, "date is not a number"));
        StoreF64(f, d->days);
        return;
      }
      case ColumnType::kGuid: {
        const auto* g = std::get_if<Guid>(&v);
        if (g == nullptr) throw Error(ColumnError(c, "expects a GUID"));
        std::memcpy(f, g->bytes.data(), 16);
        return;
      }
      case ColumnType::kText:
      case ColumnType::kMemo: {
        const auto* s = std::get_if<std::string>(&v);
        if (s == nullptr) throw Error(ColumnError(c, "expects text"));
        std::vector<std::uint8_t> ucs2;
        try {
          ucs2 = Utf8ToUcs2Le(*s);
        } catch (const Error&) {
          throw Error(ColumnError(c, "text is not valid UTF-8"));
        }
        if (c.def.type == ColumnType::kText && ucs2.size() > c.length) {
          throw Error(ColumnError(c, "text longer than " + std::to_string(c.def.length) +
                                         " characters"));
        }
        if (c.compressible) CompressText(ucs2);
        if (c.def.type == ColumnType::kText) {
          variable[c.var_index] = std::move(ucs2);
        } else {
          if (ucs2.size() > kLongValueMax) throw Error(ColumnError(c, "memo too long"));
          long_values.emplace_back(c.number, std::move(ucs2));
        }
        return;
      }
      case ColumnType::kBinary:
      case ColumnType::kOle: {
        const auto* b = std::get_if<Bytes>(&v);
        if (b == nullptr) throw Error(ColumnError(c, "expects bytes"));
        if (c.def.type == ColumnType::kBinary) {
          if (b->size() > c.length) throw Error(ColumnError(c, "binary value too long"));
          variable[c.var_index] = *b;
        } else {
          if (b->size() > kLongValueMax) throw Error(ColumnError(c, "OLE value too long"));
          long_values.emplace_back(c.number, *b);
        }
        return;
      }
      default:
        throw Error(ColumnError(c, "this column type cannot be written"));
    }
  }

  LongValueStore& StoreFor(TableState& t, std::uint16_t column_number) {
    for (auto& s : t.long_values) {
      if (s.column_number == column_number) return s;
    }
    throw Error("internal: no long-value store");
  }

  std::uint32_t PutLongValueRow(TableState&, LongValueStore& store, const std::uint8_t* data,
                                std::size_t size) {
    if (!store.current || !store.current->Fits(size)) {
      if (store.current) file_.Write(store.current_page, store.current->Finish().data());
      store.current.emplace(kLongValueOwner);
      store.current_page = file_.Allocate();
      store.pages.push_back(store.current_page);
    }
    const std::uint32_t row = store.current->Add(data, size);
    return RowPointer(store.current_page, row);
  }

  // Writes the chunks last to first, so each knows where its successor went.
  std::uint32_t PutLongValueChain(TableState& t, LongValueStore& store,
                                  const std::vector<std::uint8_t>& data) {
    const std::size_t chunks = (data.size() + kChainChunkMax - 1) / kChainChunkMax;
    std::uint32_t next = 0;
    std::vector<std::uint8_t> row;
    for (std::size_t k = chunks; k-- > 0;) {
      const std::size_t begin = k * kChainChunkMax;
      const std::size_t end = std::min(data.size(), begin + kChainChunkMax);
      row.assign(4, 0);
      StoreU32(row.data(), next);
      row.insert(row.end(), data.begin() + begin, data.begin() + end);
      next = PutLongValueRow(t, store, row.data(), row.size());
    }
    return next;
  }

  // Places the row on the table's current page; returns its row pointer.
  std::uint32_t PutDataRow(TableState& t, const std::vector<std::uint8_t>& row) {
    if (!t.current || !t.current->Fits(row.size())) {
      if (t.current) file_.Write(t.current_page, t.current->Finish().data());
      t.current.emplace(t.tdef_pages.front());
      t.current_page = file_.Allocate();
      t.data_pages.push_back(t.current_page);
    }
    return RowPointer(t.current_page, t.current->Add(row.data(), row.size()));
  }

  void AddIndexes(TableState& t, const std::vector<IndexDef>& indexes) {
    std::set<std::string> names;
    for (const IndexDef& def : indexes) {
      CheckObjectName(def.name, "index");
      if (!names.insert(core::FoldCaseUtf8(def.name)).second) {
        throw Error("table \"" + t.name + "\" has two indexes named \"" + def.name + "\"");
      }
      if (def.columns.empty() || def.columns.size() > kIndexColumnSlots) {
        throw Error("index \"" + def.name + "\" must have 1 to 10 columns");
      }
      IndexState index;
      index.def = def;
      for (const std::string& name : def.columns) {
        const auto c = std::find_if(t.columns.begin(), t.columns.end(),
                                    [&](const ColumnLayout& l) { return core::EqualsIgnoreCase(l.def.name, name); });
        if (c == t.columns.end()) {
          throw Error("index \"" + def.name + "\" names the column \"" + name + "\", which table \"" + t.name + "\" lacks");
        }
        if (!IsIntegerType(c->def.type) && c->def.type != ColumnType::kText) {
          throw Error("index \"" + def.name + "\": column \"" + name + "\" is no Byte, Integer, Long Integer or Text column");
        }
        index.columns.push_back(static_cast<std::size_t>(c - t.columns.begin()));
      }
      t.indexes.push_back(std::move(index));
    }
  }

  // Writes the trees of the open table's indexes, once its rows are all placed.
  void WriteIndexTrees(TableState& t) {
    std::erase_if(t.indexes, [&](const IndexState& index) {
      if (!index.unencodable) return false;
      left_out_.push_back({t.name, index.def.name, *index.unencodable});
      return true;
    });
    for (IndexState& index : t.indexes) {
      index.entries.Sort();
      index.tree = WriteIndexTree(
          index.entries, t.tdef_pages.front(), [&] { return file_.Allocate(); },
          [&](std::uint32_t page, const std::uint8_t* bytes) { file_.Write(page, bytes); });
      index.distinct_keys = index.entries.DistinctKeys();
      index.entries = IndexEntries();
    }
  }

  // Writes the open table's last pages; its definition waits for the usage maps.
  void EndTable() {
    if (!open_) return;
    open_ = false;
    TableState& t = tables_.back();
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
    if (t.indexes.empty() || !t.indexes.front().tree.pages.empty()) return;  // the catalog ends twice
    WriteIndexTrees(t);
  }

  void WriteCatalog() {
    const DateTime now{options_.creation_date};
    auto object = [&](std::int64_t id, std::int64_t parent, const std::string& name,
                      std::int64_t type, std::int64_t flags) {
      std::vector<Value> row(17, Null{});
      row[0] = id;
      row[1] = parent;
      row[2] = name;
      row[3] = type;
      row[4] = now;
      row[5] = now;
      row[7] = flags;
      catalog_rows_.push_back(std::move(row));
    };
    object(kTablesContainerId, kTopContainerId, "Tables", 3, kSystemObjectFlagsAsLong);
    object(kDatabasesContainerId, kTopContainerId, "Databases", 3, kSystemObjectFlagsAsLong);
    object(kRelationshipsContainerId, kTopContainerId, "Relationships", 3, kSystemObjectFlagsAsLong);
    std::int64_t next_id = kRelationshipsContainerId + 1;
    for (const char* name : {"Forms", "Reports", "Scripts", "Modules", "SysRel",
                             "DataAccessPages"}) {
      object(next_id++, kTopContainerId, name, 3, 0);
    }
    object(next_id++, kDatabasesContainerId, "MSysDb", 2, 0);
    for (const TableState& t : tables_) {
      object(t.tdef_pages.front(), kTablesContainerId, t.name, 1,
             t.system ? kSystemObjectFlagsAsLong : 0);
    }

    // The catalog was defined first; reopen it as the table being written.
    std::swap(tables_[catalog_], tables_.back());
    open_ = true;
    for (const auto& row : catalog_rows_) AddRow(row);
    EndTable();
    std::swap(tables_[catalog_], tables_.back());
  }

  std::size_t NewMap(std::vector<std::uint32_t> pages) {
    std::sort(pages.begin(), pages.end());
    UsageMap m;
    m.pages = std::move(pages);
    maps_.push_back(std::move(m));
    return maps_.size() - 1;
  }

  std::vector<std::uint8_t> MapRow(const UsageMap& m) {
    std::vector<std::uint8_t> row(m.RowSize(), 0);
    if (m.Inline()) {
      const std::uint32_t start = m.pages.empty() ? 0 : m.pages.front();
      StoreU32(row.data() + 1, start);
      for (std::uint32_t p : m.pages) {
        const std::uint32_t bit = p - start;
        row[5 + bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
      }
    } else {
      row[0] = 0x01;
      for (std::size_t j = 0; j < m.bitmap_pages.size(); ++j) {
        StoreU32(row.data() + 1 + 4 * j, m.bitmap_pages[j]);
      }
    }
    return row;
  }

  void WriteBitmapPages(const UsageMap& m, bool free_sense, std::uint32_t page_count) {
    for (std::size_t j = 0; j < m.bitmap_pages.size(); ++j) {
      if (m.bitmap_pages[j] == 0) continue;
      Page page{};
      page[0] = kPageUsageBitmap;
      page[1] = 0x01;
      const std::uint32_t first = static_cast<std::uint32_t>(j) * kBitmapPagePages;
      auto set = [&](std::uint32_t p) {
        const std::uint32_t bit = p - first;
        page[4 + bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
      };
      if (free_sense) {
        for (std::uint32_t p = std::max(first, page_count); p < first + kBitmapPagePages; ++p) {
          set(p);
        }
      } else {
        for (std::uint32_t p : m.pages) {
          if (p >= first && p < first + kBitmapPagePages) set(p);
        }
      }
      file_.Write(m.bitmap_pages[j], page.data());
    }
  }

  void AllocateBitmapPages(UsageMap& m) {
    if (m.Inline()) return;
    const std::size_t count = m.pages.back() / kBitmapPagePages + 1;
    m.bitmap_pages.assign(count, 0);
    for (std::uint32_t p : m.pages) {
      std::uint32_t& slot = m.bitmap_pages[p / kBitmapPagePages];
      if (slot == 0) slot = file_.Allocate();
    }
  }

  void WriteMapsAndDefinitions() {
    for (TableState& t : tables_) {
      t.owned_map = NewMap(t.data_pages);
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
    std::vector<std::vector<std::uint8_t>> rows;
    for (UsageMap& m : maps_) AllocateBitmapPages(m);
    for (UsageMap& m : maps_) {
      std::vector<std::uint8_t> row = MapRow(m);
      if (!page || !page->Fits(row.size())) {
        if (page) file_.Write(page_number, page->Finish().data());
        page.emplace(0);
        page_number = file_.Allocate();
      }
      m.row_pointer = RowPointer(page_number, page->Add(row.data(), row.size()));
      WriteBitmapPages(m, false, 0);
    }
    if (page) file_.Write(page_number, page->Finish().data());

    for (const TableState& t : tables_) WriteDefinition(t);
    WriteGlobalMap();
  }

  void WriteDefinition(const TableState& t) {
    std::vector<std::uint8_t> d(63, 0);
    StoreU32(d.data() + 0x0C, kTdefMagic);
    StoreU32(d.data() + 0x10, t.row_count);
    StoreU32(d.data() + 0x14, static_cast<std::uint32_t>(t.last_autonumber));
    d[0x18] = 0x01;
    d[0x28] = t.system ? 0x53 : 0x4E;
    StoreU16(d.data() + 0x29, static_cast<std::uint32_t>(t.columns.size()));
    StoreU16(d.data() + 0x2B, t.var_count);
    StoreU16(d.data() + 0x2D, static_cast<std::uint32_t>(t.columns.size()));
    StoreU32(d.data() + 0x2F, static_cast<std::uint32_t>(t.indexes.size()));  // logical
    StoreU32(d.data() + 0x33, static_cast<std::uint32_t>(t.indexes.size()));  // real
    StoreU32(d.data() + 0x37, maps_[t.owned_map].row_pointer);
    StoreU32(d.data() + 0x3B, maps_[t.free_map].row_pointer);
    for (const IndexState& index : t.indexes) {
      AppendU32(d, 0);
      AppendU32(d, index.distinct_keys);
      AppendU32(d, 0);
    }
    for (const ColumnLayout& c : t.columns) {
      std::uint8_t desc[25] = {};
      desc[0] = static_cast<std::uint8_t>(c.def.type);
      StoreU32(desc + 1, kTdefMagic);
      StoreU16(desc + 5, c.number);
      StoreU16(desc + 7, c.var_index);
      StoreU16(desc + 9, c.number);
      StoreU16(desc + 11, 1033);  // sort order "General", as Access writes on every column
      desc[15] = static_cast<std::uint8_t>(0x02 | (c.fixed ? 0x01 : 0) |
                                           (c.def.autonumber ? 0x04 : 0));
      desc[16] = c.compressible ? 0x01 : 0x00;
      StoreU16(desc + 21, c.fixed_offset);
      StoreU16(desc + 23, c.length);
      d.insert(d.end(), desc, desc + 25);
    }
    for (const ColumnLayout& c : t.columns) {
      std::vector<std::uint8_t> name = Utf8ToUcs2Le(c.def.name);
      AppendU16(d, static_cast<std::uint32_t>(name.size()));
      d.insert(d.end(), name.begin(), name.end());
    }
    AppendIndexDefinitions(t, d);
    for (const LongValueStore& s : t.long_values) {
      AppendU16(d, s.column_number);
      AppendU32(d, maps_[s.owned_map].row_pointer);
      AppendU32(d, maps_[s.free_map].row_pointer);
    }
    d.push_back(0xFF);
    d.push_back(0xFF);
    StoreU32(d.data() + 0x08, static_cast<std::uint32_t>(d.size()));

    // Split over the page chain: the first page carries bytes 0.., each further page
    // continues after its own 8-byte header.
    std::size_t pos = 0;
    for (std::size_t i = 0; i < t.tdef_pages.size(); ++i) {
      Page page{};
      const std::size_t at = i == 0 ? 0 : 8;
      const std::size_t take = std::min(d.size() - pos, kPageSize - at);
      std::memcpy(page.data() + at, d.data() + pos, take);
      pos += take;
      page[0] = kPageTableDef;
      page[1] = 0x01;
      StoreU16(page.data() + 2, t.tdef_pages.size() == 1
                                    ? static_cast<std::uint32_t>(kPageSize - d.size() - 8)
                                    : 0);
      StoreU32(page.data() + 4, i + 1 < t.tdef_pages.size() ? t.tdef_pages[i + 1] : 0);
      file_.Write(t.tdef_pages[i], page.data());
    }
  }

  // Real indexes in number order, then the logical ones and their names sorted by name as
  // Access keeps them; each logical index has its own real one.
  void AppendIndexDefinitions(const TableState& t, std::vector<std::uint8_t>& d) {
    for (const IndexState& index : t.indexes) {
      AppendU32(d, kRealIndexTag);
      for (std::size_t slot = 0; slot < kIndexColumnSlots; ++slot) {
        const bool used = slot < index.columns.size();
        AppendU16(d, used ? t.columns[index.columns[slot]].number : 0xFFFF);
        d.push_back(used ? 0x01 : 0x00);  // ascending
      }
      AppendU32(d, maps_[index.map].row_pointer);
      AppendU32(d, index.tree.root);
      AppendU32(d, 0);
      d.push_back(kPlainIndexFlags);
      d.insert(d.end(), 5, 0);
    }
    std::vector<std::size_t> by_name(t.indexes.size());
    for (std::size_t i = 0; i < by_name.size(); ++i) by_name[i] = i;
    std::sort(by_name.begin(), by_name.end(),
              [&](std::size_t a, std::size_t b) { return core::CompareIgnoringCase(t.indexes[a].def.name, t.indexes[b].def.name) < 0; });
    for (const std::size_t i : by_name) {
      AppendU32(d, kTdefMagic);
      AppendU32(d, static_cast<std::uint32_t>(i));
      AppendU32(d, static_cast<std::uint32_t>(i));
      d.push_back(0);
      AppendU32(d, 0xFFFFFFFFu);  // no related index
      AppendU32(d, 0);
      d.push_back(0x04);  // no cascades, as Access marks an index that is no foreign key
      d.push_back(0x04);
      d.push_back(0x00);  // neither primary nor foreign key
      AppendU32(d, 0);
    }
    for (const std::size_t i : by_name) {
      std::vector<std::uint8_t> name = Utf8ToUcs2Le(t.indexes[i].def.name);
      AppendU16(d, static_cast<std::uint32_t>(name.size()));
      d.insert(d.end(), name.begin(), name.end());
    }
  }

  // Page 1: a set bit marks a free page; every page of the file is in use.
  void WriteGlobalMap() {
    UsageMap global;
    std::uint32_t count = file_.page_count();
    if (count > kInlineMapPages) {
      // Enough bitmap pages to cover the file including themselves.
      std::size_t needed = 0;
      while ((needed * kBitmapPagePages) < count + needed) ++needed;
      for (std::size_t j = 0; j < needed; ++j) global.bitmap_pages.push_back(file_.Allocate());
      count = file_.page_count();
      WriteBitmapPages(global, true, count);
    }
    DataPageBuilder page(1);
    std::vector<std::uint8_t> row;
    if (global.bitmap_pages.empty()) {
      row.assign(5 + kInlineMapBitmapBytes, 0);
      for (std::uint32_t p = count; p < kInlineMapPages; ++p) {
        row[5 + p / 8] |= static_cast<std::uint8_t>(1u << (p % 8));
      }
    } else {
      row.assign(1 + 4 * global.bitmap_pages.size(), 0);
      row[0] = 0x01;
      for (std::size_t j = 0; j < global.bitmap_pages.size(); ++j) {
        StoreU32(row.data() + 1 + 4 * j, global.bitmap_pages[j]);
      }
    }
    page.Add(row.data(), row.size());
    std::vector<std::uint8_t> empty(5 + kInlineMapBitmapBytes, 0);
    page.Add(empty.data(), empty.size());
    file_.Write(1, page.Finish().data());
  }

  void WriteHeader() {
    Page h{};
    h[1] = 0x01;
    std::memcpy(h.data() + 4, "Standard Jet DB", 16);
    h[0x14] = 0x01;
    static constexpr std::uint8_t kBlock[24] = {0, 1, 0, 0, 1, 1, 0, 0, 2, 0, 0, 0,
                                                3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0};
    std::memcpy(h.data() + 0x18, kBlock, sizeof kBlock);
    StoreU16(h.data() + 0x3C, 1252);
    // Password: UCS-2 padded to 40 bytes, XORed with the truncated creation date.
    std::uint8_t date_mask[4];
    StoreU32(date_mask, static_cast<std::uint32_t>(
                            static_cast<std::int32_t>(std::trunc(options_.creation_date))));
    for (std::size_t i = 0; i < 40; ++i) {
      const std::uint8_t plain = i < password_ucs2_.size() ? password_ucs2_[i] : 0;
      h[0x42 + i] = plain ^ date_mask[i % 4];
    }
    StoreU32(h.data() + 0x6E, 0x0409);
    StoreF64(h.data() + 0x72, options_.creation_date);
    ApplyHeaderMask(Version::kJet4, h.data());
    static constexpr std::uint8_t kVersionTail[8] = {0x54, 0x06, 0, 0, '4', '.', '0', 0};
    std::memcpy(h.data() + 0x98, kVersionTail, 8);
    file_.Write(0, h.data());
  }

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  WriterOptions options_;
  std::vector<std::uint8_t> password_ucs2_;
  PageFile file_;
  std::vector<TableState> tables_;
  std::vector<LeftOutIndex> left_out_;
  std::set<std::string> table_names_;
  std::size_t catalog_ = 0;
  std::vector<std::vector<Value>> catalog_rows_;
  std::vector<UsageMap> maps_;
  bool open_ = false;
  bool finished_ = false;
};

DatabaseWriter::DatabaseWriter(const std::string& path, WriterOptions options)
    : impl_(std::make_unique<Impl>(path, std::move(options))) {}

DatabaseWriter::~DatabaseWriter() = default;

void DatabaseWriter::BeginTable(const std::string& name, const std::vector<ColumnDef>& columns,
                                const std::vector<IndexDef>& indexes) {
  if (name.size() >= 4 && core::FoldCaseUtf8(name.substr(0, 4)) == core::FoldCaseUtf8("MSys")) {
    throw Error("table names beginning with MSys are reserved for the system tables");
  }
  impl_->BeginTable(name, columns, indexes);
}

void DatabaseWriter::AddRow(const std::vector<Value>& row) { impl_->AddRow(row); }

void DatabaseWriter::Finish() { impl_->Finish(); }

const std::vector<LeftOutIndex>& DatabaseWriter::LeftOutIndexes() const { return impl_->left_out(); }

}  // namespace jet
