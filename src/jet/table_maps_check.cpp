#include "jet/table_maps_check.h"

#include <string>

#include "jet/errors.h"
#include "jet/usage_map.h"

namespace jet {

void CheckTableMaps(const Pages& pages, const TableDef& def, const UsageMap& map) {
  const std::string where = "the table definition at page " + std::to_string(def.page);
  if (def.row_count > 0 && map.Next(pages, 0) == UsageMap::kEnd) {
    throw DamagedFileError(where + " counts " + std::to_string(def.row_count) +
                           " rows, but its map names no page");
  }
  // Each tree's root is one of the pages its map names: a root pointer that names another
  // index's tree does not find it there.
  for (std::size_t i = 0; i < def.real_indexes.size(); ++i) {
    const RealIndexDef& index = def.real_indexes[i];
    const RowSpan row = RowAtPointer(pages, index.usage_map);
    if (!UsageMap(row.data, row.length).Contains(pages, index.root_page)) {
      throw DamagedFileError(where + " names page " + std::to_string(index.root_page) +
                             " as the root of index " + std::to_string(i) +
                             ", a page its map lacks");
    }
  }
}

}  // namespace jet
