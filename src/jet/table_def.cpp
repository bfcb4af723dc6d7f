#include "jet/table_def.h"

#include <algorithm>
#include <string>

#include "jet/byte_reader.h"
#include "jet/errors.h"
#include "jet/text.h"

namespace jet {
namespace {

struct TableDefFormat {
  std::size_t row_count, max_columns, var_columns, column_count, logical_indexes, real_indexes,
      owned_map, first_section, real_index_size, descriptor_size;
  // Index definitions: sizes, and where their fields lie (a Jet 4 one starts with a tag).
  std::size_t real_def_size, real_slots, real_usage_map, real_root, real_flags;
  std::size_t logical_def_size, logical_number, logical_real, logical_type;
};

constexpr TableDefFormat kJet3Format{0x0C, 0x15, 0x17, 0x19, 0x1B, 0x1F, 0x23, 0x2B, 8, 18,
                                     39, 0, 30, 34, 38, 20, 0, 4, 19};
constexpr TableDefFormat kJet4Format{0x10, 0x29, 0x2B, 0x2D, 0x2F, 0x33, 0x37, 0x3F, 12, 25,
                                     52, 4, 34, 38, 46, 28, 4, 8, 23};
constexpr std::size_t kIndexColumnSlots = 10;
constexpr std::uint16_t kUnusedIndexSlot = 0xFFFF;

constexpr std::size_t kContinuationHeader = 8;

// The definition's pages joined: the first page whole, then each continuation after its
// 8-byte header.
std::vector<std::uint8_t> JoinDefinitionPages(const Pages& pages, std::uint32_t first) {
  const std::size_t page_size = pages.page_size();
  const std::uint8_t* page = pages.Page(first);
  if (page[0] != kPageTableDef) {
    throw FormatError("Page " + std::to_string(first) + " is not a table definition");
  }
  std::uint32_t length = LoadU32(page + 8);
  std::vector<std::uint8_t> out(page, page + page_size);
  std::vector<bool> seen(pages.count(), false);
  seen[first] = true;
  std::uint32_t next = LoadU32(page + 4);
  while (next != 0 && out.size() < length) {
    if (next >= pages.count() || seen[next]) {
      throw FormatError("The table definition at page " + std::to_string(first) +
                        " continues on a missing or repeated page");
    }
    seen[next] = true;
    page = pages.Page(next);
    if (page[0] != kPageTableDef) {
      throw FormatError("The table definition at page " + std::to_string(first) +
                        " continues on a page of another kind");
    }
    out.insert(out.end(), page + kContinuationHeader, page + page_size);
    next = LoadU32(page + 4);
  }
  return out;
}

std::uint16_t FixedSizeOf(std::uint8_t raw_type, std::uint16_t declared) {
  switch (raw_type) {
    case 0x01: return 0;  // Boolean lives in the null mask
    case 0x02: return 1;
    case 0x03: return 2;
    case 0x04: case 0x06: return 4;
    case 0x05: case 0x07: case 0x08: return 8;
    case 0x0F: return 16;
    case 0x10: return 17;
    default: return declared;
  }
}

bool IsKnownType(std::uint8_t raw_type) {
  return (raw_type >= 0x01 && raw_type <= 0x0C) || raw_type == 0x0F || raw_type == 0x10;
}

// The real and logical index definitions from `at` on (their names follow them), checked to
// lie in the definition and to name columns and real indexes it has.
void ReadIndexDefs(ByteReader& r, const TableDefFormat& f, std::uint32_t page, std::uint64_t real_count,
                   std::uint64_t logical_count, std::size_t& at, TableDef& def) {
  const std::string where = "The table definition at page " + std::to_string(page);
  const std::uint64_t need = real_count * f.real_def_size + logical_count * f.logical_def_size;
  if (at > r.size() || need > r.size() - at) {
    throw FormatError(where + " is shorter than its index definitions: the file is damaged or truncated");
  }
  auto has_column = [&](std::uint16_t number) {
    return std::any_of(def.columns.begin(), def.columns.end(), [&](const Column& c) { return c.number == number; });
  };
  def.real_indexes.resize(static_cast<std::size_t>(real_count));
  for (RealIndexDef& index : def.real_indexes) {
    for (std::size_t slot = 0; slot < kIndexColumnSlots; ++slot) {
      const std::uint16_t number = r.U16(at + f.real_slots + 3 * slot);
      if (number == kUnusedIndexSlot) break;
      if (!has_column(number)) {
        throw FormatError(where + " has an index on column " + std::to_string(number) +
                          ", which it lacks: the file is damaged or truncated");
      }
      index.columns.push_back({number, r.U8(at + f.real_slots + 3 * slot + 2) == 0x01});
    }
    index.usage_map = r.U32(at + f.real_usage_map);
    index.root_page = r.U32(at + f.real_root);
    index.flags = r.U8(at + f.real_flags);
    at += f.real_def_size;
  }
  def.logical_indexes.resize(static_cast<std::size_t>(logical_count));
  for (LogicalIndexDef& index : def.logical_indexes) {
    index.number = r.U32(at + f.logical_number);
    index.real_index = r.U32(at + f.logical_real);
    index.type = r.U8(at + f.logical_type);
    if (index.real_index >= real_count) {
      throw FormatError(where + " has a logical index on the missing real index " +
                        std::to_string(index.real_index) + ": the file is damaged or truncated");
    }
    at += f.logical_def_size;
  }
}

}  // namespace

TableDef ReadTableDef(const Pages& pages, std::uint32_t page, std::uint16_t code_page) {
  const bool jet3 = pages.version() == Version::kJet3;
  const TableDefFormat& f = jet3 ? kJet3Format : kJet4Format;
  std::vector<std::uint8_t> bytes = JoinDefinitionPages(pages, page);
  ByteReader r(bytes.data(), bytes.size());

  TableDef def;
  def.page = page;
  def.row_count = r.U32(f.row_count);
  def.max_columns = r.U16(f.max_columns);
  def.var_columns = r.U16(f.var_columns);
  std::uint16_t column_count = r.U16(f.column_count);
  std::uint64_t logical_indexes = r.U32(f.logical_indexes);
  std::uint64_t real_indexes = r.U32(f.real_indexes);
  def.owned_pages_map = r.U32(f.owned_map);

  std::uint64_t pos = f.first_section + real_indexes * f.real_index_size;
  std::uint64_t names = pos + static_cast<std::uint64_t>(column_count) * f.descriptor_size;
  if (names > bytes.size()) {
    throw FormatError("The table definition at page " + std::to_string(page) +
                      " is shorter than its column list");
  }
  def.columns.resize(column_count);
  def.layouts.resize(column_count);
  for (std::size_t i = 0; i < column_count; ++i) {
    std::size_t d = static_cast<std::size_t>(pos) + i * f.descriptor_size;
    Column& c = def.columns[i];
    ColumnLayout& l = def.layouts[i];
    c.raw_type = r.U8(d);
    l.known_type = IsKnownType(c.raw_type);
    c.type = l.known_type ? static_cast<ColumnType>(c.raw_type) : ColumnType::kBinary;
    l.type = c.type;
    if (jet3) {
      c.number = r.U16(d + 1);
      l.var_index = r.U16(d + 3);
      l.code_page = r.U16(d + 11);
      l.flags = r.U8(d + 13);
      l.fixed_offset = r.U16(d + 14);
      c.length = r.U16(d + 16);
    } else {
      c.number = r.U16(d + 5);
      l.var_index = r.U16(d + 7);
      if (c.raw_type == 0x10) {
        c.precision = r.U8(d + 11);
        c.scale = r.U8(d + 12);
      }
      l.flags = r.U8(d + 15);
      l.fixed_offset = r.U16(d + 21);
      c.length = r.U16(d + 23);
    }
    l.number = c.number;
    c.flags = l.flags;
    c.fixed = (l.flags & kColumnFixed) != 0 && c.raw_type != 0x01;
    l.fixed = c.fixed;
    l.fixed_size = FixedSizeOf(c.raw_type, c.length);
    c.autonumber = (l.flags & (kColumnAutonumber | kColumnGuidAutonumber)) != 0;
  }

  std::size_t at = static_cast<std::size_t>(names);
  auto read_name = [&]() {
    std::size_t length = jet3 ? r.U8(at) : r.U16(at);
    at += jet3 ? 1 : 2;
    if (!r.Has(at, length)) return std::string();
    std::string name = jet3 ? DecodeCodePageText(bytes.data() + at, length, code_page)
                            : DecodeJet4Text(bytes.data() + at, length);
    at += length;
    return name;
  };
  for (std::size_t i = 0; i < column_count && r.ok(); ++i) def.columns[i].name = read_name();
  if (!r.ok()) {
    throw FormatError("The table definition at page " + std::to_string(page) + " is truncated");
  }
  ReadIndexDefs(r, f, page, real_indexes, logical_indexes, at, def);
  for (std::size_t i = 0; i < def.logical_indexes.size() && r.ok(); ++i) def.logical_indexes[i].name = read_name();
  if (!r.ok()) {
    throw FormatError("The index definitions of the table definition at page " + std::to_string(page) +
                      " run past its end: the file is damaged or truncated");
  }

  std::vector<std::size_t> order(column_count);
  for (std::size_t i = 0; i < column_count; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return def.columns[a].number < def.columns[b].number;
  });
  TableDef sorted = def;
  for (std::size_t i = 0; i < column_count; ++i) {
    sorted.columns[i] = std::move(def.columns[order[i]]);
    sorted.layouts[i] = def.layouts[order[i]];
  }
  return sorted;
}

}  // namespace jet
