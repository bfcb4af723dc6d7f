#include "jet/table_def.h"

#include <algorithm>
#include <string>

#include "jet/byte_reader.h"
#include "jet/column_rules.h"
#include "jet/errors.h"
#include "jet/index_text_key.h"
#include "jet/text.h"

namespace jet {
namespace {

struct TableDefFormat {
  std::size_t row_count, max_columns, var_columns, column_count, real_indexes, owned_map,
      first_section, real_index_size, descriptor_size;
  // Where the definition's length and logical index count are; the sizes of the sections
  // that follow the column names.
  std::size_t length, logical_indexes, real_index_definition_size, logical_index_size;
  // Fields of the index definitions (a Jet 4 one starts with a tag).
  std::size_t real_slots, real_usage_map, real_root, real_flags, logical_number, logical_real, logical_type;
};

constexpr TableDefFormat kJet3Format{0x0C, 0x15, 0x17, 0x19, 0x1F, 0x23, 0x2B, 8, 18, 0x08, 0x1B, 39, 20,
                                     0, 30, 34, 38, 0, 4, 19};
constexpr TableDefFormat kJet4Format{0x10, 0x29, 0x2B, 0x2D, 0x33, 0x37, 0x3F, 12, 25, 0x08, 0x2F, 52, 28,
                                     4, 34, 38, 46, 4, 8, 23};
constexpr std::size_t kIndexColumnSlots = 10;
constexpr std::uint16_t kUnusedIndexSlot = 0xFFFF;
constexpr std::size_t kLongValueMapSize = 10;
constexpr std::uint16_t kDefinitionTerminator = 0xFFFF;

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
  if (out.size() < length) {
    throw DamagedFileError("the table definition at page " + std::to_string(first) + " is " +
                           std::to_string(length) + " bytes long, but its pages hold " + std::to_string(out.size()));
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

// After the column names come the index sections, a usage map per memo or OLE column and
// the terminator, which ends exactly where the definition's length says.
void CheckDefinitionEnd(ByteReader& r, std::size_t names_end, const TableDefFormat& f, bool jet3,
                        std::uint64_t real_indexes, std::uint64_t logical_indexes, std::size_t long_value_columns,
                        std::uint32_t page) {
  std::uint64_t end = names_end + real_indexes * f.real_index_definition_size + logical_indexes * f.logical_index_size;
  for (std::uint64_t i = 0; i < logical_indexes && end < r.size(); ++i) {
    end += jet3 ? 1u + r.U8(end) : 2u + r.U16(end);
  }
  end += long_value_columns * kLongValueMapSize;
  if (end + 2 != r.size() || r.U16(end) != kDefinitionTerminator) {
    throw DamagedFileError("the columns and indexes of the table definition at page " + std::to_string(page) +
                           " do not end at its terminator (" + std::to_string(r.size()) + " bytes)");
  }
}

// The real and logical index definitions from `at` on, and the logical indexes' names after
// them (CheckDefinitionEnd has found them within the definition), checked to name columns
// and real indexes the definition has.
void ReadIndexDefinitions(ByteReader& r, const TableDefFormat& f, bool jet3, std::uint16_t code_page,
                          std::uint32_t page, std::size_t at, TableDef& def) {
  const std::string where = "the table definition at page " + std::to_string(page);
  for (RealIndexDef& index : def.real_indexes) {
    for (std::size_t slot = 0; slot < kIndexColumnSlots; ++slot) {
      const std::uint16_t number = r.U16(at + f.real_slots + 3 * slot);
      if (number == kUnusedIndexSlot) break;
      if (std::none_of(def.columns.begin(), def.columns.end(), [&](const Column& c) { return c.number == number; })) {
        throw DamagedFileError(where + " has an index on column " + std::to_string(number) + ", which it lacks");
      }
      index.columns.push_back({number, r.U8(at + f.real_slots + 3 * slot + 2) == 0x01});
    }
    index.usage_map = r.U32(at + f.real_usage_map);
    index.root_page = r.U32(at + f.real_root);
    index.flags = r.U8(at + f.real_flags);
    at += f.real_index_definition_size;
  }
  for (LogicalIndexDef& index : def.logical_indexes) {
    index.number = r.U32(at + f.logical_number);
    index.real_index = r.U32(at + f.logical_real);
    index.type = r.U8(at + f.logical_type);
    if (index.real_index >= def.real_indexes.size()) {
      throw DamagedFileError(where + " has a logical index on the missing real index " +
                             std::to_string(index.real_index));
    }
    at += f.logical_index_size;
  }
  for (LogicalIndexDef& index : def.logical_indexes) {
    const std::size_t length = jet3 ? r.U8(at) : r.U16(at);
    at += jet3 ? 1 : 2;
    if (!r.Has(at, length)) break;
    index.name = jet3 ? DecodeCodePageText(r.data() + at, length, code_page) : DecodeJet4Text(r.data() + at, length);
    at += length;
  }
  if (!r.ok()) throw DamagedFileError("the index names of " + where + " run past its end");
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
  std::uint64_t real_indexes = r.U32(f.real_indexes);
  std::uint64_t logical_indexes = r.U32(f.logical_indexes);
  def.owned_pages_map = r.U32(f.owned_map);

  // The definition's own length bounds its sections (its pages may hold more).
  const std::size_t length = r.U32(f.length);
  std::uint64_t pos = f.first_section + real_indexes * f.real_index_size;
  std::uint64_t names = pos + static_cast<std::uint64_t>(column_count) * f.descriptor_size;
  if (names > length) {
    throw DamagedFileError("the table definition at page " + std::to_string(page) + " is shorter than its " +
                           std::to_string(column_count) + " columns and " + std::to_string(real_indexes) +
                           " indexes");
  }
  r = ByteReader(bytes.data(), length);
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
      if (c.raw_type == static_cast<std::uint8_t>(ColumnType::kText) ||
          c.raw_type == static_cast<std::uint8_t>(ColumnType::kMemo)) {
        l.general_legacy = r.U16(d + 11) == kGeneralLegacySortOrder && r.U8(d + 14) == kGeneralLegacySortVersion;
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
  for (std::size_t i = 0; i < column_count; ++i) {
    std::size_t length = jet3 ? r.U8(at) : r.U16(at);
    at += jet3 ? 1 : 2;
    if (!r.Has(at, length)) break;
    def.columns[i].name = jet3 ? DecodeCodePageText(bytes.data() + at, length, code_page)
                               : DecodeJet4Text(bytes.data() + at, length);
    at += length;
  }
  if (!r.ok()) {
    throw DamagedFileError("the column names of the table definition at page " + std::to_string(page) +
                           " run past its end");
  }
  CheckColumnDescriptors(def, pages.version());
  const auto long_values = std::count_if(def.columns.begin(), def.columns.end(), [](const Column& c) {
    return c.type == ColumnType::kMemo || c.type == ColumnType::kOle;
  });
  CheckDefinitionEnd(r, at, f, jet3, real_indexes, logical_indexes, static_cast<std::size_t>(long_values), page);
  def.real_indexes.resize(static_cast<std::size_t>(real_indexes));
  def.logical_indexes.resize(static_cast<std::size_t>(logical_indexes));
  ReadIndexDefinitions(r, f, jet3, code_page, page, at, def);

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
