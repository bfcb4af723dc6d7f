// A table definition checked against the usage maps it names: rows counted but no data page
// mapped, or an index whose root is no page of its own map, is a damaged file.
#pragma once

#include "jet/pages.h"
#include "jet/table_def.h"
#include "jet/usage_map.h"

namespace jet {

// `map` is the table's own map. Throws FormatError naming the definition's page.
void CheckTableMaps(const Pages& pages, const TableDef& def, const UsageMap& map);

}  // namespace jet
