// A table definition checked against the usage maps it names: rows counted but no data page
// mapped, or an index whose root is no page of its own map, is a damaged file.
#pragma once

#include <cstdint>
#include <vector>

#include "jet/pages.h"
#include "jet/table_def.h"

namespace jet {

// `mapped` are the pages the table's own map names. Throws FormatError naming the
// definition's page.
void CheckTableMaps(const Pages& pages, const TableDef& def, const std::vector<std::uint32_t>& mapped);

}  // namespace jet
