// Table definitions (TDEF pages): the columns of a table and where its rows live.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jet/column.h"
#include "jet/format.h"
#include "jet/pages.h"

namespace jet {

// What a row decoder needs of a column beyond the public description.
struct ColumnLayout {
  std::uint16_t number = 0;
  std::uint16_t var_index = 0;
  std::uint16_t fixed_offset = 0;
  std::uint16_t fixed_size = 0;  // bytes in the fixed area (fixed columns only)
  std::uint16_t code_page = 0;   // Jet 3 text (0: the file's)
  std::uint8_t flags = 0;
  bool fixed = false;
  ColumnType type{};
  bool known_type = true;  // false: read as bytes
};

// One column of a real index: its column number and direction.
struct IndexColumnDef {
  std::uint16_t number = 0;
  bool ascending = true;
};

// A real index: the tree of entries that one or more logical indexes share.
struct RealIndexDef {
  std::vector<IndexColumnDef> columns;  // in key order
  std::uint32_t usage_map = 0;          // row pointer to the map of the tree's pages
  std::uint32_t root_page = 0;
  std::uint8_t flags = 0;
};

// A logical index: a name for a real index, with its kind (primary or foreign key).
struct LogicalIndexDef {
  std::uint32_t number = 0;
  std::uint32_t real_index = 0;
  std::uint8_t type = 0;
  std::string name;
};

struct TableDef {
  std::uint32_t page = 0;
  std::uint32_t row_count = 0;
  std::uint16_t max_columns = 0;
  std::uint16_t var_columns = 0;
  std::uint32_t owned_pages_map = 0;  // row pointer
  std::vector<Column> columns;        // in column-number order
  std::vector<ColumnLayout> layouts;  // parallel to columns
  std::vector<RealIndexDef> real_indexes;
  std::vector<LogicalIndexDef> logical_indexes;  // as stored (sorted by name)
};

using format::kColumnAutonumber;
using format::kColumnFixed;
using format::kColumnGuidAutonumber;
using format::kIndexIgnoreNulls;
using format::kIndexUnique;
using format::kLogicalIndexPrimaryKey;

// Reads the definition starting at `page`. `code_page` is the file's text code page (for
// Jet 3 names). Throws FormatError for a damaged definition.
TableDef ReadTableDef(const Pages& pages, std::uint32_t page, std::uint16_t code_page);

}  // namespace jet
