// Table2, the number ranges of operators, as it is written: its columns, and its rows
// counted, with progress on the log.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "jet/value.h"
#include "jet/writer.h"
#include "refdata/reference_database.h"

namespace refdata {

class RangeTable {
 public:
  // Begins Table2 with `columns` and its indexes. Throws ImportError when the columns
  // (taken in part from the database `carried_from`) cannot be written.
  RangeTable(jet::DatabaseWriter& writer, std::vector<jet::ColumnDef> columns,
             const std::string& carried_from, BuildSummary& summary, std::ostream& log);

  const std::vector<jet::ColumnDef>& columns() const { return columns_; }

  // Writes one row of columns() and counts it in the summary's ranges. Throws jet::Error.
  void Add(const std::vector<jet::Value>& row);

 private:
  jet::DatabaseWriter& writer_;
  std::vector<jet::ColumnDef> columns_;
  BuildSummary& summary_;
  std::ostream& log_;
};

}  // namespace refdata
