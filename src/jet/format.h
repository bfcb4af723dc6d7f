// The layout of a Jet 3 or Jet 4 file, named once for the reader and the writer: where each
// field of each kind of page and structure lies, and what values it may hold. Offsets are
// from the start of the page or structure; the values are little-endian (coding.h) unless
// said otherwise. What differs between the versions is in JetFormat, one per version.
#pragma once

#include <cstddef>
#include <cstdint>

#include "jet/value.h"

namespace jet {

// The two layouts a file can have: Jet 3 (Access 97) and Jet 4 (Access 2000 to 2003).
enum class Version { kJet3, kJet4 };

}  // namespace jet

namespace jet::format {

// --- Every page ----------------------------------------------------------------------
inline constexpr std::size_t kPageType = 0;    // u8, one of the kinds below
inline constexpr std::size_t kPageMarker = 1;  // u8, 0x01 on every page Access writes
inline constexpr std::uint8_t kPageMarkerValue = 0x01;

inline constexpr std::uint8_t kPageData = 0x01;
inline constexpr std::uint8_t kPageTableDef = 0x02;
inline constexpr std::uint8_t kPageIndexNode = 0x03;
inline constexpr std::uint8_t kPageIndexLeaf = 0x04;
inline constexpr std::uint8_t kPageUsageBitmap = 0x05;

// Page 1 holds the global usage map (the file's free pages), on a data page owned by itself.
inline constexpr std::uint32_t kGlobalMapPage = 1;

// --- Header page (page 0) ------------------------------------------------------------
inline constexpr std::size_t kHeaderEngineName = 0x04;  // NUL-terminated, e.g. "Standard Jet DB"
inline constexpr std::size_t kHeaderVersion = 0x14;     // u8: 0 Jet 3, 1 Jet 4, 2+ ACE
inline constexpr std::uint8_t kHeaderVersionJet4 = 0x01;
// An RC4-masked area from here on: the fields below lie in it, read once it is unmasked.
inline constexpr std::size_t kHeaderMask = 0x18;
inline constexpr std::size_t kHeaderSortOrderJet3 = 0x3A;  // u16
inline constexpr std::size_t kHeaderCodePage = 0x3C;       // u16
inline constexpr std::size_t kHeaderDatabaseKey = 0x3E;    // u32, 0: pages not encrypted
inline constexpr std::size_t kHeaderPassword = 0x42;       // Jet 4: UCS-2 XORed with the date
inline constexpr std::size_t kHeaderSortOrderJet4 = 0x6E;  // u32 LCID
inline constexpr std::size_t kHeaderCreationDate = 0x72;   // f64, Jet 4
// Jet 4: what Access writes just after the masked area.
inline constexpr std::size_t kHeaderTail = 0x98;

// --- Data page ------------------------------------------------------------------------
// Rows grow down from the page's end; their offsets (u16 each, in row order) follow the row
// count up from the header.
inline constexpr std::size_t kDataFreeSpace = 2;  // u16
inline constexpr std::size_t kPageOwner = 4;      // u32: the table definition's page
// The owner a data page of long values names in place of a table definition: "LVAL".
inline constexpr std::uint32_t kLongValueOwner = 0x4C41564C;
inline constexpr std::uint16_t kRowDeleted = 0x8000;   // also marks overflow targets
inline constexpr std::uint16_t kRowOverflow = 0x4000;  // the row holds a pointer to its data
inline constexpr std::uint16_t kRowOffsetMask = 0x1FFF;
inline constexpr std::size_t kMaxRowsPerPage = 255;  // a row pointer's row is one byte

// A row pointer: the row's index on its page in bits 0-7, the page above.
inline constexpr std::uint32_t RowPointer(std::uint32_t page, std::uint32_t row) {
  return (page << 8) | row;
}
inline constexpr std::uint32_t RowPointerPage(std::uint32_t pointer) { return pointer >> 8; }
inline constexpr std::uint16_t RowPointerRow(std::uint32_t pointer) {
  return static_cast<std::uint16_t>(pointer & 0xFF);
}
// An overflow row (kRowOverflow) holds only the row pointer of its data.
inline constexpr std::size_t kOverflowPointer = 0;

// --- Usage map (a row of a data page) ---------------------------------------------------
inline constexpr std::size_t kMapKind = 0;  // u8
inline constexpr std::uint8_t kMapInline = 0x00;
inline constexpr std::uint8_t kMapReference = 0x01;
inline constexpr std::size_t kInlineMapStart = 1;     // u32: the page of bit 0
inline constexpr std::size_t kInlineMapBitmap = 5;    // bits to the row's end, bit 0 first
inline constexpr std::size_t kReferenceMapPages = 1;  // u32 each: a bitmap page, or 0
// A bitmap page (kPageUsageBitmap) holds its bits after this header.
inline constexpr std::size_t kBitmapPageBits = 4;

// --- Long value (memo, OLE) in a row ---------------------------------------------------
inline constexpr std::size_t kLongValueLength = 0;      // u24
inline constexpr std::size_t kLongValueKind = 3;        // u8
inline constexpr std::uint8_t kLongValueInline = 0x80;  // the data follows the header
inline constexpr std::uint8_t kLongValueSingle = 0x40;  // one row on an LVAL page
inline constexpr std::uint8_t kLongValueChain = 0x00;   // rows on LVAL pages, each naming the next
inline constexpr std::size_t kLongValuePointer = 4;     // u32 row pointer
inline constexpr std::size_t kLongValueHeaderSize = 12;
// A row of a chain: the next row's pointer (0 at the end), then its part of the data.
inline constexpr std::size_t kChainNext = 0;
inline constexpr std::size_t kChainHeaderSize = 4;

// --- Table definition ---------------------------------------------------------------------
// Spread over a chain of pages: the first holds the definition from its start, each further
// one continues after a header of its own.
inline constexpr std::size_t kTableDefFreeSpace = 2;  // u16
inline constexpr std::size_t kTableDefNextPage = 4;   // u32, 0 on the last page
inline constexpr std::size_t kTableDefLength = 0x08;  // u32: bytes of the definition
inline constexpr std::size_t kTableDefContinuationHeader = 8;
inline constexpr std::uint16_t kTableDefTerminator = 0xFFFF;  // u16 after the last section
inline constexpr std::uint8_t kTableTypeUser = 0x4E;
inline constexpr std::uint8_t kTableTypeSystem = 0x53;
// A real index's column slots; an unused one names this column.
inline constexpr std::size_t kIndexColumnSlots = 10;
inline constexpr std::uint16_t kUnusedIndexSlot = 0xFFFF;
inline constexpr std::size_t kIndexSlotSize = 3;  // u16 column number, u8 order
inline constexpr std::uint8_t kIndexSlotAscending = 0x01;
// After the index names, for each memo or OLE column: its number (u16) and the row pointers
// of its owned and free page maps (u32 each).
inline constexpr std::size_t kLongValueMapSize = 10;
// A magic number Jet 4 writes in the definition, each column and each logical index.
inline constexpr std::uint32_t kJet4DefinitionTag = 1625;
// The tag of a Jet 4 real index definition.
inline constexpr std::uint32_t kJet4RealIndexTag = 1923;

// Bytes a column of `type` (its stored type code) takes in a row's fixed area: 0 for Boolean,
// which lives in the null mask; -1 for a type of variable size.
inline constexpr int FixedSizeOf(std::uint8_t type) {
  switch (static_cast<ColumnType>(type)) {
    case ColumnType::kBoolean:
      return 0;
    case ColumnType::kByte:
      return 1;
    case ColumnType::kInteger:
      return 2;
    case ColumnType::kLongInteger:
    case ColumnType::kSingle:
      return 4;
    case ColumnType::kCurrency:
    case ColumnType::kDouble:
    case ColumnType::kDateTime:
      return 8;
    case ColumnType::kGuid:
      return 16;
    case ColumnType::kNumeric:
      return 17;
    default:
      return -1;
  }
}

// Jet 4 text in its compressed form starts with these two bytes.
inline constexpr std::uint8_t kCompressedTextMarker[2] = {0xFF, 0xFE};

// Text sort orders: an LCID, and in a Jet 4 column a version. 1033 (English) is "General";
// with version 0, "General legacy", the order Access 2000 writes.
inline constexpr std::uint16_t kSortOrderGeneral = 1033;
inline constexpr std::uint8_t kSortVersionLegacy = 0;

// Column descriptor flags (u8).
inline constexpr std::uint8_t kColumnFixed = 0x01;
inline constexpr std::uint8_t kColumnCanBeNull = 0x02;
inline constexpr std::uint8_t kColumnAutonumber = 0x04;
inline constexpr std::uint8_t kColumnGuidAutonumber = 0x40;
// Jet 4 column descriptor: text stored in the one-byte form where shorter.
inline constexpr std::uint8_t kColumnCompressed = 0x01;

// Real index flags (u8).
inline constexpr std::uint8_t kIndexUnique = 0x01;
inline constexpr std::uint8_t kIndexIgnoreNulls = 0x02;

// Logical index: its kind, and the cascade byte Access writes on one that is no foreign key.
inline constexpr std::uint8_t kLogicalIndexPrimaryKey = 0x01;
inline constexpr std::uint8_t kLogicalIndexNoCascade = 0x04;
inline constexpr std::uint32_t kNoRelatedIndex = 0xFFFFFFFFu;

// --- Index page (node or leaf of a tree) -----------------------------------------------------
// Entries lie one after another after the mask, whose set bits mark where each ends; the
// row pointer (3-byte page, 1-byte row) and a node's child page (4) end each, big-endian.
inline constexpr std::size_t kIndexFreeSpace = 2;  // u16
inline constexpr std::size_t kEntryRowPointerSize = 4;
inline constexpr std::size_t kEntryChildSize = 4;

// --- What differs between Jet 3 and Jet 4 -----------------------------------------------------
struct JetFormat {
  std::size_t page_size;

  // Header page
  std::size_t header_mask_length;  // from kHeaderMask
  std::size_t password_length;     // at kHeaderPassword

  // Data page
  std::size_t data_row_count;  // u16; the row offsets follow it
  std::size_t data_row_offsets;

  // Table definition: fields of the first part
  std::size_t row_count, autonumber, max_columns, var_columns, column_count, logical_indexes,
      real_indexes, owned_map, free_map;
  // The sections: a row-count block per real index, then the column descriptors, the
  // column names, the real and logical index definitions, the index names.
  std::size_t first_section, index_count_block_size, index_distinct_keys;
  std::size_t name_length_size;  // u8 or u16 before each name

  // Column descriptor
  std::size_t descriptor_size, column_type, column_number, column_var_index, column_sort_order,
      column_flags, column_fixed_offset, column_length;

  // Real index definition
  std::size_t real_index_size, real_slots, real_usage_map, real_root, real_flags;
  // Logical index definition
  std::size_t logical_index_size, logical_number, logical_real, logical_type;

  // Index page
  std::size_t index_owner, index_prev, index_next, index_tail, index_prefix, index_prefix_size,
      index_level, index_mask, index_mask_size;
};

inline constexpr JetFormat kJet3{
    .page_size = 2048,
    .header_mask_length = 126,
    .password_length = 20,
    .data_row_count = 0x08,
    .data_row_offsets = 0x0A,
    .row_count = 0x0C,
    .autonumber = 0x10,
    .max_columns = 0x15,
    .var_columns = 0x17,
    .column_count = 0x19,
    .logical_indexes = 0x1B,
    .real_indexes = 0x1F,
    .owned_map = 0x23,
    .free_map = 0x27,
    .first_section = 0x2B,
    .index_count_block_size = 8,
    .index_distinct_keys = 4,
    .name_length_size = 1,
    .descriptor_size = 18,
    .column_type = 0,
    .column_number = 1,
    .column_var_index = 3,
    .column_sort_order = 11,  // the code page of its text
    .column_flags = 13,
    .column_fixed_offset = 14,
    .column_length = 16,
    .real_index_size = 39,
    .real_slots = 0,
    .real_usage_map = 30,
    .real_root = 34,
    .real_flags = 38,
    .logical_index_size = 20,
    .logical_number = 0,
    .logical_real = 4,
    .logical_type = 19,
    .index_owner = 4,
    .index_prev = 0x08,
    .index_next = 0x0C,
    .index_tail = 0x10,
    .index_prefix = 0x14,
    .index_prefix_size = 1,
    .index_level = 0x15,
    .index_mask = 0x16,
    .index_mask_size = 226,
};

inline constexpr JetFormat kJet4{
    .page_size = 4096,
    .header_mask_length = 128,
    .password_length = 40,
    .data_row_count = 0x0C,
    .data_row_offsets = 0x0E,
    .row_count = 0x10,
    .autonumber = 0x14,
    .max_columns = 0x29,
    .var_columns = 0x2B,
    .column_count = 0x2D,
    .logical_indexes = 0x2F,
    .real_indexes = 0x33,
    .owned_map = 0x37,
    .free_map = 0x3B,
    .first_section = 0x3F,
    .index_count_block_size = 12,
    .index_distinct_keys = 4,
    .name_length_size = 2,
    .descriptor_size = 25,
    .column_type = 0,
    .column_number = 5,
    .column_var_index = 7,
    .column_sort_order = 11,  // numeric columns: precision here, scale after it
    .column_flags = 15,
    .column_fixed_offset = 21,
    .column_length = 23,
    .real_index_size = 52,
    .real_slots = 4,
    .real_usage_map = 34,
    .real_root = 38,
    .real_flags = 46,
    .logical_index_size = 28,
    .logical_number = 4,
    .logical_real = 8,
    .logical_type = 23,
    .index_owner = 4,
    .index_prev = 0x0C,
    .index_next = 0x10,
    .index_tail = 0x14,
    .index_prefix = 0x18,
    .index_prefix_size = 2,
    .index_level = 0x1A,
    .index_mask = 0x1B,
    .index_mask_size = 453,
};

// Jet 4 fields with no Jet 3 counterpart the reader or writer uses.
namespace jet4 {
// Table definition
inline constexpr std::size_t kDefinitionTag = 0x0C;   // u32 kJet4DefinitionTag
inline constexpr std::size_t kAutonumberStep = 0x18;  // u8, 1
inline constexpr std::size_t kTableType = 0x28;       // u8 kTableTypeUser / kTableTypeSystem
// Column descriptor
inline constexpr std::size_t kColumnTag = 1;           // u32 kJet4DefinitionTag
inline constexpr std::size_t kColumnAncestor = 9;      // u16, the column number again
inline constexpr std::size_t kColumnPrecision = 11;    // u8, numeric columns
inline constexpr std::size_t kColumnScale = 12;        // u8, numeric columns
inline constexpr std::size_t kColumnSortVersion = 14;  // u8, text columns
inline constexpr std::size_t kColumnCompression = 16;  // u8 kColumnCompressed
// Real index definition: the tag, and the flags byte Access 2000 and later set on each.
inline constexpr std::size_t kRealIndexTag = 0;
inline constexpr std::uint8_t kPlainIndexFlags = 0x80;
// Logical index definition
inline constexpr std::size_t kLogicalTag = 0;             // u32 kJet4DefinitionTag
inline constexpr std::size_t kLogicalRelatedIndex = 13;   // u32 kNoRelatedIndex
inline constexpr std::size_t kLogicalCascadeUpdate = 21;  // u8
inline constexpr std::size_t kLogicalCascadeDelete = 22;  // u8
}  // namespace jet4

}  // namespace jet::format
