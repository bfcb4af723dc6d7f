/*
 * Lays out a table's columns and indexes in memory, then turns that state into the bytes of its
 * definition and spreads them over pages. LayOutTable checks names and types and assigns the
 * column numbers, offsets and variable indexes that the descriptors later record.
 * DefinitionPageCount depends on names, types and counts alone, so it can run before pages and
 * usage maps are placed. DefinitionBytes has to wait until the map row pointers, index roots, row
 * count and autonumber are final, because it copies them as they stand. WriteDefinitionPages then
 * fills the pages listed in tdef_pages, whose number must agree with DefinitionPageCount.
 */
#include "jet/writer_table.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "core/case_folding.h"
#include "jet/coding.h"
#include "jet/writer_encoding.h"

namespace jet::writer_detail {
namespace {

namespace f = format;
namespace f4 = format::jet4;

// Fills in what depends on the column alone; LayOutTable adds the offset or variable index, which
// depend on the columns before it.
ColumnState LayOutColumn(const ColumnDef& def, std::uint16_t number, bool system) {
  ColumnState c;
  c.def = def;
  c.number = number;
  const int fixed_size = f::FixedSizeOf(static_cast<std::uint8_t>(def.type));
  // A negative size marks a variable-length type; a size of zero still counts as fixed.
  c.fixed = fixed_size >= 0;
  c.compressible = !system && (def.type == ColumnType::kText || def.type == ColumnType::kMemo);
  switch (def.type) {
    case ColumnType::kText:
      // Zero stands for a length the caller left out. The default goes into c.def, so the check
      // below and the byte length see the same number.
      if (c.def.length == 0) c.def.length = 255;
      if (c.def.length > 255) throw Error(ColumnError(c, "text holds at most 255 characters"));
      // Declared in characters but stored in bytes, two to a character: 50 becomes 100, and the
      // limit of 255 becomes 510.
      c.length = static_cast<std::uint16_t>(2 * c.def.length);
      break;
    case ColumnType::kBinary:
      if (c.def.length == 0) c.def.length = 255;
      if (c.def.length > 510) throw Error(ColumnError(c, "binary holds at most 510 bytes"));
      c.length = c.def.length;
      break;
    case ColumnType::kMemo:
    case ColumnType::kOle:
      // The data's size is not bounded by the column, so a length the caller gave is ignored here.
      c.length = 0;
      break;
    case ColumnType::kBoolean:
      c.length = 1;
      break;
    default:
      // Numeric (Decimal) is read, never written.
      if (fixed_size <= 0 || def.type == ColumnType::kNumeric) {
        throw Error(ColumnError(c, "this column type cannot be written"));
      }
      c.length = static_cast<std::uint16_t>(fixed_size);
  }
  if (def.autonumber && def.type != ColumnType::kLongInteger) {
    throw Error(ColumnError(c, "only a Long Integer column can be an autonumber"));
  }
  return c;
}

// Needs t.columns complete, since index columns are looked up by name there. A throw halfway
// leaves earlier indexes in t, which does no harm because LayOutTable's t is a local that is
// dropped with the exception.
void AddIndexes(TableState& t, const std::vector<IndexDef>& indexes) {
  std::set<std::string> names;
  for (const IndexDef& def : indexes) {
    CheckObjectName(def.name, "index");
    // The set holds case-folded names, so "Key" and "KEY" collide while the message shows the name
    // as given.
    if (!names.insert(core::FoldCaseUtf8(def.name)).second) {
      throw Error("table \"" + t.name + "\" has two indexes named \"" + def.name + "\"");
    }
    if (def.columns.empty() || def.columns.size() > f::kIndexColumnSlots) {
      throw Error("index \"" + def.name + "\" must have 1 to " +
                  std::to_string(f::kIndexColumnSlots) + " columns");
    }
    IndexState index;
    index.def = def;
    for (const std::string& name : def.columns) {
      const auto c = std::find_if(t.columns.begin(), t.columns.end(), [&](const ColumnState& l) {
        return core::EqualsIgnoreCase(l.def.name, name);
      });
      if (c == t.columns.end()) {
        throw Error("index \"" + def.name + "\" names the column \"" + name + "\", which table \"" +
                    t.name + "\" lacks");
      }
      if (!IsIntegerType(c->def.type)) {
        throw Error("index \"" + def.name + "\": column \"" + name +
                    "\" is no Byte, Integer or Long Integer column");
      }
      // Keeps the position in t.columns rather than a pointer, so it stays valid when the
      // TableState is moved or copied.
      index.columns.push_back(static_cast<std::size_t>(c - t.columns.begin()));
    }
    t.indexes.push_back(std::move(index));
  }
}

// The length prefix counts bytes, not characters: "Key" is written as 6 followed by its 6 bytes.
void AppendName(std::vector<std::uint8_t>& d, const std::string& name) {
  const std::vector<std::uint8_t> ucs2 = Utf8ToUcs2Le(name);
  AppendU16(d, static_cast<std::uint32_t>(ucs2.size()));
  d.insert(d.end(), ucs2.begin(), ucs2.end());
}

// The first part of the definition, before its sections.
std::vector<std::uint8_t> DefinitionStart(const TableState& t,
                                          const std::vector<std::uint32_t>& map_rows) {
  std::vector<std::uint8_t> d(kFormat.first_section, 0);
  // p points into d and may dangle once the index blocks are appended, so the header fields are
  // stored before that loop.
  std::uint8_t* p = d.data();
  StoreU32(p + f4::kDefinitionTag, f::kJet4DefinitionTag);
  StoreU32(p + kFormat.row_count, t.row_count);
  StoreU32(p + kFormat.autonumber, static_cast<std::uint32_t>(t.last_autonumber));
  p[f4::kAutonumberStep] = 1;
  p[f4::kTableType] = t.system ? f::kTableTypeSystem : f::kTableTypeUser;
  StoreU16(p + kFormat.max_columns, static_cast<std::uint32_t>(t.columns.size()));
  StoreU16(p + kFormat.var_columns, t.var_count);
  StoreU16(p + kFormat.column_count, static_cast<std::uint32_t>(t.columns.size()));
  StoreU32(p + kFormat.logical_indexes, static_cast<std::uint32_t>(t.indexes.size()));
  StoreU32(p + kFormat.real_indexes, static_cast<std::uint32_t>(t.indexes.size()));
  StoreU32(p + kFormat.owned_map, map_rows[t.owned_map]);
  StoreU32(p + kFormat.free_map, map_rows[t.free_map]);
  // One block per index, in index number order, directly after the fixed part and ahead of the
  // column descriptors.
  for (const IndexState& index : t.indexes) {
    std::vector<std::uint8_t> block(kFormat.index_count_block_size, 0);
    StoreU32(block.data() + kFormat.index_distinct_keys, index.distinct_keys);
    d.insert(d.end(), block.begin(), block.end());
  }
  return d;
}

// A column has either a variable index or a fixed offset from LayOutTable; the other stays 0, and
// the fixed flag below tells a reader which one applies.
void AppendColumnDescriptor(std::vector<std::uint8_t>& d, const ColumnState& c) {
  std::vector<std::uint8_t> desc(kFormat.descriptor_size, 0);
  std::uint8_t* p = desc.data();
  p[kFormat.column_type] = static_cast<std::uint8_t>(c.def.type);
  StoreU32(p + f4::kColumnTag, f::kJet4DefinitionTag);
  StoreU16(p + kFormat.column_number, c.number);
  StoreU16(p + kFormat.column_var_index, c.var_index);
  StoreU16(p + f4::kColumnAncestor, c.number);
  StoreU16(p + kFormat.column_sort_order, f::kSortOrderGeneral);  // version 0: legacy
  p[kFormat.column_flags] =
      static_cast<std::uint8_t>(f::kColumnCanBeNull | (c.fixed ? f::kColumnFixed : 0) |
                                (c.def.autonumber ? f::kColumnAutonumber : 0));
  p[f4::kColumnCompression] = c.compressible ? f::kColumnCompressed : 0;
  StoreU16(p + kFormat.column_fixed_offset, c.fixed_offset);
  StoreU16(p + kFormat.column_length, c.length);
  d.insert(d.end(), desc.begin(), desc.end());
}

// Copies the tree's root page, so the index tree must have been written before the definition is
// built.
void AppendRealIndex(std::vector<std::uint8_t>& d, const TableState& t, const IndexState& index,
                     std::uint32_t map_row) {
  std::vector<std::uint8_t> real(kFormat.real_index_size, 0);
  std::uint8_t* p = real.data();
  StoreU32(p + f4::kRealIndexTag, f::kJet4RealIndexTag);
  // The entry has a constant number of slots whatever the index uses: with two columns, slots 0
  // and 1 name them in key order and the rest carry the unused marker.
  for (std::size_t slot = 0; slot < f::kIndexColumnSlots; ++slot) {
    std::uint8_t* s = p + kFormat.real_slots + f::kIndexSlotSize * slot;
    const bool used = slot < index.columns.size();
    StoreU16(s, used ? t.columns[index.columns[slot]].number : f::kUnusedIndexSlot);
    s[2] = used ? f::kIndexSlotAscending : 0;
  }
  StoreU32(p + kFormat.real_usage_map, map_row);
  StoreU32(p + kFormat.real_root, index.tree.root);
  p[kFormat.real_flags] = f4::kPlainIndexFlags;
  d.insert(d.end(), real.begin(), real.end());
}

// Each logical index names its own real one; neither primary nor foreign key.
void AppendLogicalIndex(std::vector<std::uint8_t>& d, std::size_t number) {
  std::vector<std::uint8_t> logical(kFormat.logical_index_size, 0);
  std::uint8_t* p = logical.data();
  StoreU32(p + f4::kLogicalTag, f::kJet4DefinitionTag);
  StoreU32(p + kFormat.logical_number, static_cast<std::uint32_t>(number));
  StoreU32(p + kFormat.logical_real, static_cast<std::uint32_t>(number));
  StoreU32(p + f4::kLogicalRelatedIndex, f::kNoRelatedIndex);
  p[f4::kLogicalCascadeUpdate] = f::kLogicalIndexNoCascade;
  p[f4::kLogicalCascadeDelete] = f::kLogicalIndexNoCascade;
  d.insert(d.end(), logical.begin(), logical.end());
}

// Real indexes in number order, then the logical ones and their names sorted by name as
// Access keeps them.
void AppendIndexDefinitions(std::vector<std::uint8_t>& d, const TableState& t,
                            const std::vector<std::uint32_t>& map_rows) {
  for (const IndexState& index : t.indexes) AppendRealIndex(d, t, index, map_rows[index.map]);
  // Holds index numbers, which are sorted instead of the indexes themselves, because the real
  // entries and usage maps depend on the original order.
  std::vector<std::size_t> by_name(t.indexes.size());
  for (std::size_t i = 0; i < by_name.size(); ++i) by_name[i] = i;
  std::sort(by_name.begin(), by_name.end(), [&](std::size_t a, std::size_t b) {
    return core::CompareIgnoringCase(t.indexes[a].def.name, t.indexes[b].def.name) < 0;
  });
  // With "b" as index 0 and "A" as index 1, the real entries go out as 0, 1, the logical ones as
  // 1, 0 and the names as "A", "b". Names carry no number and match the logical entries by
  // position, so both loops must walk the same order.
  for (const std::size_t i : by_name) AppendLogicalIndex(d, i);
  for (const std::size_t i : by_name) AppendName(d, t.indexes[i].def.name);
}

// Must add up to exactly the bytes DefinitionBytes appends. A section added or resized there has
// to be counted here too, or the pages allocated from this size will not match the data.
std::size_t DefinitionSize(const TableState& t) {
  // The 2 is the terminator that closes the definition.
  std::size_t size = kFormat.first_section + kFormat.descriptor_size * t.columns.size() + 2;
  for (const auto& c : t.columns) {
    size += kFormat.name_length_size + Utf8ToUcs2Le(c.def.name).size();
    if (IsLongValue(c.def.type)) size += f::kLongValueMapSize;
  }
  for (const IndexState& index : t.indexes) {
    size += kFormat.index_count_block_size + kFormat.real_index_size + kFormat.logical_index_size +
            kFormat.name_length_size + Utf8ToUcs2Le(index.def.name).size();
  }
  return size;
}

}  // namespace

std::string ColumnError(const ColumnState& c, const std::string& what) {
  return "column \"" + c.def.name + "\": " + what;
}

bool IsLongValue(ColumnType type) { return type == ColumnType::kMemo || type == ColumnType::kOle; }

// Returns the table without pages, maps or rows. For a Long Integer, a Text and a Double, the
// fixed offsets are 0 and 4, fixed_size ends at 12, and the Text takes variable index 0 without
// moving the offsets.
TableState LayOutTable(const std::string& name, const std::vector<ColumnDef>& columns,
                       const std::vector<IndexDef>& indexes, bool system) {
  TableState t;
  t.name = name;
  t.system = system;
  std::set<std::string> column_names;
  for (const ColumnDef& def : columns) {
    CheckObjectName(def.name, "column");
    if (!column_names.insert(core::FoldCaseUtf8(def.name)).second) {
      throw Error("table \"" + name + "\" has two columns named \"" + def.name + "\"");
    }
    // The number is the column's position, so it must be taken before the push_back below.
    ColumnState c = LayOutColumn(def, static_cast<std::uint16_t>(t.columns.size()), system);
    if (c.fixed) {
      c.fixed_offset = t.fixed_size;
      t.fixed_size = static_cast<std::uint16_t>(
          t.fixed_size + f::FixedSizeOf(static_cast<std::uint8_t>(def.type)));
    } else {
      c.var_index = t.var_count++;
    }
    // Memo and OLE columns get a store in column order; the definition lists their usage maps in
    // that same order.
    if (IsLongValue(def.type)) {
      LongValueStore lv;
      lv.column_number = c.number;
      t.long_values.push_back(std::move(lv));
    }
    t.columns.push_back(std::move(c));
  }
  AddIndexes(t, indexes);
  return t;
}

// Rounds the overflow up to whole further pages: one byte beyond kPageSize gives 2 pages,
// kPageSize + kFurther still gives 2, and one byte more gives 3.
std::size_t DefinitionPageCount(const TableState& t) {
  const std::size_t size = DefinitionSize(t);
  // The first page holds the definition's first page of bytes, each further one less its header.
  constexpr std::size_t kFurther = kPageSize - f::kTableDefContinuationHeader;
  return size <= kPageSize ? 1 : 1 + (size - kPageSize + kFurther - 1) / kFurther;
}

// The order of the sections is the format, as a reader finds each by walking past the ones before
// it.
std::vector<std::uint8_t> DefinitionBytes(const TableState& t,
                                          const std::vector<std::uint32_t>& map_rows) {
  std::vector<std::uint8_t> d = DefinitionStart(t, map_rows);
  for (const ColumnState& c : t.columns) AppendColumnDescriptor(d, c);
  for (const ColumnState& c : t.columns) AppendName(d, c.def.name);
  AppendIndexDefinitions(d, t, map_rows);
  for (const LongValueStore& s : t.long_values) {
    AppendU16(d, s.column_number);
    AppendU32(d, map_rows[s.owned_map]);
    AppendU32(d, map_rows[s.free_map]);
  }
  AppendU16(d, f::kTableDefTerminator);
  // Stored last, since the total is known only after the terminator is appended; DefinitionStart
  // left the field zero.
  StoreU32(d.data() + f::kTableDefLength, static_cast<std::uint32_t>(d.size()));
  return d;
}

// Writes as many pages as tdef_pages lists, in that order, linking each to the next.
void WriteDefinitionPages(const TableState& t, const std::vector<std::uint8_t>& d, PageFile& file) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < t.tdef_pages.size(); ++i) {
    Page page{};
    // The definition's own first bytes include the first page's header, so they are copied from 0;
    // a further page leaves room for its header.
    const std::size_t at = i == 0 ? 0 : f::kTableDefContinuationHeader;
    const std::size_t take = std::min(d.size() - pos, kPageSize - at);
    std::memcpy(page.data() + at, d.data() + pos, take);
    pos += take;
    // Header fields go in after the copy, which on the first page covers the same bytes and would
    // overwrite them.
    page[f::kPageType] = f::kPageTableDef;
    page[f::kPageMarker] = f::kPageMarkerValue;
    const bool single = t.tdef_pages.size() == 1;
    StoreU16(page.data() + f::kTableDefFreeSpace,
             single
                 ? static_cast<std::uint32_t>(kPageSize - d.size() - f::kTableDefContinuationHeader)
                 : 0);
    // A zero link ends the chain at the last page.
    StoreU32(page.data() + f::kTableDefNextPage,
             i + 1 < t.tdef_pages.size() ? t.tdef_pages[i + 1] : 0);
    file.Write(t.tdef_pages[i], page.data());
  }
}

}  // namespace jet::writer_detail
