// A table as the Jet 4 writer holds it while its rows arrive, and its definition (the TDEF
// pages) once its usage maps are placed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jet/writer.h"
#include "jet/writer_index.h"
#include "jet/writer_pages.h"

namespace jet::writer_detail {

struct ColumnState {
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
  IndexEntries entries;              // until the tree is written
  IndexTree tree;
  std::uint32_t distinct_keys = 0;
  std::size_t map = 0;
};

struct TableState {
  std::string name;
  std::vector<ColumnState> columns;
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

std::string ColumnError(const ColumnState& c, const std::string& what);

bool IsLongValue(ColumnType type);

// The table's columns laid out, checked as Access would; throws Error naming what is wrong.
TableState LayOutTable(const std::string& name, const std::vector<ColumnDef>& columns,
                       const std::vector<IndexDef>& indexes, bool system);

// How many pages the definition takes.
std::size_t DefinitionPageCount(const TableState& t);

// The definition's bytes; `map_rows` holds the row pointer of each usage map the table and
// its indexes name.
std::vector<std::uint8_t> DefinitionBytes(const TableState& t,
                                          const std::vector<std::uint32_t>& map_rows);

// `definition` split over the table's definition pages.
void WriteDefinitionPages(const TableState& t, const std::vector<std::uint8_t>& definition,
                          PageFile& file);

}  // namespace jet::writer_detail
