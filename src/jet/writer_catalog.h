// The catalog and system tables of the Jet 4 writer: the tables Jet expects in every file,
// and the catalog's rows, one per object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jet/writer.h"

namespace jet::writer_detail {

struct SystemTable {
  std::string name;
  std::vector<ColumnDef> columns;
};

// MSysObjects (the catalog, first: its definition must land on the catalog page), then the
// empty system tables.
const std::vector<SystemTable>& SystemTables();

// A table the catalog lists.
struct CatalogEntry {
  std::uint32_t definition_page = 0;
  std::string name;
  bool system = false;
};

// The catalog's rows: the containers Access keeps, then each table.
std::vector<std::vector<Value>> CatalogRows(const std::vector<CatalogEntry>& tables,
                                            double creation_date);

}  // namespace jet::writer_detail
