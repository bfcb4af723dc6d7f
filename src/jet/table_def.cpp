/*
 * Turns the chain of pages that hold a table definition into one TableDef. ReadTableDef joins the
 * pages into a single buffer, then walks it front to back: header counts, column descriptors,
 * column names, index records, index names. Each section starts where the one before it ends, so
 * the steps cannot be reordered. Counts and lengths come from the file, and they are checked
 * against the definition's stated length before the vectors they size are resized. Columns stay in
 * stored order until the end, when they and their layouts are sorted together by column number.
 */
#include "jet/table_def.h"

#include <algorithm>
#include <string>

#include "core/code_pages.h"
#include "jet/byte_reader.h"
#include "jet/column_rules.h"
#include "jet/errors.h"
#include "jet/text.h"

namespace jet {
namespace {

using format::kIndexColumnSlots;
using format::kLongValueMapSize;
using format::kUnusedIndexSlot;
using TableDefFormat = format::JetFormat;

// The definition's pages joined: the first page whole, then each continuation after its
// 8-byte header.
std::vector<std::uint8_t> JoinDefinitionPages(const Pages& pages, std::uint32_t first) {
  const std::size_t page_size = pages.page_size();
  const std::uint8_t* page = pages.Page(first);
  if (page[format::kPageType] != kPageTableDef) {
    throw FormatError("Page " + std::to_string(first) + " is not a table definition");
  }
  std::uint32_t length = LoadU32(page + format::kTableDefLength);
  std::vector<std::uint8_t> out(page, page + page_size);
  // One flag per page of the file. Without it, a chain that loops back would append the same pages
  // again and again until the buffer reached the stated length, a 32-bit number taken from the
  // file.
  std::vector<bool> seen(pages.count(), false);
  seen[first] = true;
  std::uint32_t next = LoadU32(page + format::kTableDefNextPage);
  // Stops as soon as enough bytes are held, even if the last page names another. With 4096-byte
  // pages and a length of 9000, the buffer grows 4096, 8184, 12272, and two continuations are
  // read.
  while (next != 0 && out.size() < length) {
    if (next >= pages.count() || seen[next]) {
      throw FormatError("The table definition at page " + std::to_string(first) +
                        " continues on a missing or repeated page");
    }
    seen[next] = true;
    page = pages.Page(next);
    if (page[format::kPageType] != kPageTableDef) {
      throw FormatError("The table definition at page " + std::to_string(first) +
                        " continues on a page of another kind");
    }
    out.insert(out.end(), page + format::kTableDefContinuationHeader, page + page_size);
    next = LoadU32(page + format::kTableDefNextPage);
  }
  if (out.size() < length) {
    throw DamagedFileError("the table definition at page " + std::to_string(first) + " is " +
                           std::to_string(length) + " bytes long, but its pages hold " +
                           std::to_string(out.size()));
  }
  // May be longer than the stated length, since whole pages are appended; ReadTableDef cuts its
  // reader down to that length.
  return out;
}

// The cast may give a value that is no enumerator; it is only compared here, and the caller falls
// back to kBinary when this returns false.
bool IsKnownType(std::uint8_t raw_type) {
  const auto type = static_cast<ColumnType>(raw_type);
  return (type >= ColumnType::kBoolean && type <= ColumnType::kMemo) || type == ColumnType::kGuid ||
         type == ColumnType::kNumeric;
}

// One column's descriptor at `d`, each field with what it may hold.
void ReadColumnDescriptor(ByteReader& r, std::size_t d, const TableDefFormat& f, bool jet3,
                          Column& c, ColumnLayout& l) {
  c.raw_type = r.U8(d + f.column_type);  // an unknown type is read as bytes
  l.known_type = IsKnownType(c.raw_type);
  c.type = l.known_type ? static_cast<ColumnType>(c.raw_type) : ColumnType::kBinary;
  l.type = c.type;
  c.number = r.U16(d + f.column_number);
  l.number = c.number;
  l.var_index = r.U16(d + f.column_var_index);  // variable-size columns
  if (jet3) {
    l.code_page = r.U16(d + f.column_sort_order);  // text; 0: the file's
  } else if (c.type == ColumnType::kNumeric) {
    c.precision = r.U8(d + format::jet4::kColumnPrecision);
    c.scale = r.U8(d + format::jet4::kColumnScale);
  }
  l.flags = r.U8(d + f.column_flags);
  c.flags = l.flags;
  // The flag bit stays set in l.flags for a Boolean, so code that wants to know whether a value
  // sits in the fixed area must ask `fixed`, not the flags.
  c.fixed =
      (l.flags & kColumnFixed) != 0 && c.type != ColumnType::kBoolean;  // Boolean: in the null mask
  l.fixed = c.fixed;
  c.autonumber = (l.flags & (kColumnAutonumber | kColumnGuidAutonumber)) != 0;
  l.fixed_offset = r.U16(d + f.column_fixed_offset);  // fixed columns
  c.length = r.U16(d + f.column_length);              // bytes
  // Looked up by the raw type, not by the kBinary that stands in for an unknown one. A negative
  // answer means the type sets no size, and the declared length is used.
  const int fixed_size = format::FixedSizeOf(c.raw_type);
  l.fixed_size = fixed_size >= 0 ? static_cast<std::uint16_t>(fixed_size) : c.length;
}

// After the column names come the index sections, a usage map per memo or OLE column and
// the terminator, which ends exactly where the definition's length says.
void CheckDefinitionEnd(ByteReader& r, std::size_t names_end, const TableDefFormat& f, bool jet3,
                        std::uint64_t real_indexes, std::uint64_t logical_indexes,
                        std::size_t long_value_columns, std::uint32_t page) {
  // In 64 bits, because the counts are 32-bit values from the file and their products with the
  // record sizes could wrap in 32.
  std::uint64_t end =
      names_end + real_indexes * f.real_index_size + logical_indexes * f.logical_index_size;
  // Names vary in length, so each must be stepped over in turn. The test on r.size() ends the walk
  // once it leaves the definition, however large the claimed count.
  for (std::uint64_t i = 0; i < logical_indexes && end < r.size(); ++i) {
    end += f.name_length_size + (jet3 ? r.U8(end) : r.U16(end));
  }
  end += long_value_columns * kLongValueMapSize;
  // The terminator is the last two bytes: in a definition of 1000 bytes, `end` must come out as
  // exactly 998.
  if (end + 2 != r.size() || r.U16(end) != format::kTableDefTerminator) {
    throw DamagedFileError("the columns and indexes of the table definition at page " +
                           std::to_string(page) + " do not end at its terminator (" +
                           std::to_string(r.size()) + " bytes)");
  }
}

// The real and logical index definitions from `at` on, and the logical indexes' names after
// them (CheckDefinitionEnd has found them within the definition), checked to name columns
// and real indexes the definition has.
void ReadIndexDefinitions(ByteReader& r, const TableDefFormat& f, bool jet3,
                          std::uint16_t code_page, std::uint32_t page, std::size_t at,
                          TableDef& def) {
  const std::string where = "the table definition at page " + std::to_string(page);
  for (RealIndexDef& index : def.real_indexes) {
    // The first unused slot ends the key; slots after it are not looked at.
    for (std::size_t slot = 0; slot < kIndexColumnSlots; ++slot) {
      const std::size_t slot_at = at + f.real_slots + format::kIndexSlotSize * slot;
      const std::uint16_t number = r.U16(slot_at);
      if (number == kUnusedIndexSlot) break;
      // Matched by column number, not by position, so the entries stay valid when ReadTableDef
      // later sorts the columns.
      if (std::none_of(def.columns.begin(), def.columns.end(),
                       [&](const Column& c) { return c.number == number; })) {
        throw DamagedFileError(where + " has an index on column " + std::to_string(number) +
                               ", which it lacks");
      }
      index.columns.push_back({number, r.U8(slot_at + 2) == format::kIndexSlotAscending});
    }
    index.usage_map = r.U32(at + f.real_usage_map);
    index.root_page = r.U32(at + f.real_root);
    index.flags = r.U8(at + f.real_flags);
    at += f.real_index_size;
  }
  for (LogicalIndexDef& index : def.logical_indexes) {
    index.number = r.U32(at + f.logical_number);
    index.real_index = r.U32(at + f.logical_real);
    index.type = r.U8(at + f.logical_type);
    // With two real indexes only 0 and 1 pass, so users of the result can index real_indexes with
    // this value.
    if (index.real_index >= def.real_indexes.size()) {
      throw DamagedFileError(where + " has a logical index on the missing real index " +
                             std::to_string(index.real_index));
    }
    at += f.logical_index_size;
  }
  // A second pass, because the names follow the last logical record rather than each its own; `at`
  // now stands on the first name.
  for (LogicalIndexDef& index : def.logical_indexes) {
    const std::size_t length = jet3 ? r.U8(at) : r.U16(at);
    at += f.name_length_size;
    if (!r.Has(at, length)) break;
    index.name = jet3 ? core::DecodeCodePageText(r.data() + at, length, code_page)
                      : DecodeJet4Text(r.data() + at, length);
    at += length;
  }
  if (!r.ok()) throw DamagedFileError("the index names of " + where + " run past its end");
}

}  // namespace

TableDef ReadTableDef(const Pages& pages, std::uint32_t page, std::uint16_t code_page) {
  const bool jet3 = pages.version() == Version::kJet3;
  const TableDefFormat& f = jet3 ? format::kJet3 : format::kJet4;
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
  const std::size_t length = r.U32(format::kTableDefLength);
  // A block per real index lies between the header and the column descriptors, so the index count
  // is needed even to find the columns.
  std::uint64_t pos = f.first_section + real_indexes * f.index_count_block_size;
  std::uint64_t names = pos + static_cast<std::uint64_t>(column_count) * f.descriptor_size;
  // Passing this also shows that `pos` and `names` fit in size_t, and that the column count is
  // backed by bytes before the vectors are sized by it.
  if (names > length) {
    throw DamagedFileError("the table definition at page " + std::to_string(page) +
                           " is shorter than its " + std::to_string(column_count) +
                           " columns and " + std::to_string(real_indexes) + " indexes");
  }
  // From here on the reader ends at the stated length, which CheckDefinitionEnd relies on when it
  // compares its end with r.size().
  r = ByteReader(bytes.data(), length);
  def.columns.resize(column_count);
  def.layouts.resize(column_count);
  for (std::size_t i = 0; i < column_count; ++i) {
    std::size_t d = static_cast<std::size_t>(pos) + i * f.descriptor_size;
    Column& c = def.columns[i];
    ColumnLayout& l = def.layouts[i];
    ReadColumnDescriptor(r, d, f, jet3, c, l);
  }

  std::size_t at = static_cast<std::size_t>(names);
  for (std::size_t i = 0; i < column_count; ++i) {
    // The length of this one name; it hides the definition's `length` inside the loop.
    std::size_t length = jet3 ? r.U8(at) : r.U16(at);
    at += f.name_length_size;
    if (!r.Has(at, length)) break;
    def.columns[i].name = jet3 ? core::DecodeCodePageText(bytes.data() + at, length, code_page)
                               : DecodeJet4Text(bytes.data() + at, length);
    at += length;
  }
  if (!r.ok()) {
    throw DamagedFileError("the column names of the table definition at page " +
                           std::to_string(page) + " run past its end");
  }
  CheckColumnDescriptors(def, pages.version());
  const auto long_values = std::count_if(
      def.columns.begin(), def.columns.end(),
      [](const Column& c) { return c.type == ColumnType::kMemo || c.type == ColumnType::kOle; });
  CheckDefinitionEnd(r, at, f, jet3, real_indexes, logical_indexes,
                     static_cast<std::size_t>(long_values), page);
  // Sized only after CheckDefinitionEnd has matched both counts to the definition's length, so a
  // damaged count cannot ask for a huge allocation.
  def.real_indexes.resize(static_cast<std::size_t>(real_indexes));
  def.logical_indexes.resize(static_cast<std::size_t>(logical_indexes));
  ReadIndexDefinitions(r, f, jet3, code_page, page, at, def);

  std::vector<std::size_t> order(column_count);
  for (std::size_t i = 0; i < column_count; ++i) order[i] = i;
  // Sorts positions, not columns, so that one order serves both vectors. Stored numbers 2, 0, 1
  // give the order 1, 2, 0. Columns with equal numbers would keep their stored order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return def.columns[a].number < def.columns[b].number;
  });
  // The copy carries over the fields that need no sorting. Moving names out of def.columns is fine
  // because `order` holds each position once, so no column is read after it has been moved from.
  TableDef sorted = def;
  for (std::size_t i = 0; i < column_count; ++i) {
    sorted.columns[i] = std::move(def.columns[order[i]]);
    sorted.layouts[i] = def.layouts[order[i]];
  }
  return sorted;
}

}  // namespace jet
