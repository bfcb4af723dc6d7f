// The rows an index seek plan names, read through the table's seeks of one range each.
#pragma once

#include <memory>

#include "db/index_plan.h"
#include "jet/database.h"

namespace db {

// A cursor over the rows `plan` (not kNone) names: of one range in key order; of ranges in
// common in table order, found from the index entries alone before any row is read. Throws
// what jet::Table::Seek throws; its reads throw jet::FormatError for a damaged index.
std::unique_ptr<jet::RowCursor> SeekPlannedRows(const jet::Table& table, const IndexSeekPlan& plan);

}  // namespace db
