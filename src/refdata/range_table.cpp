/*
 * Passes the rows of Table2 on to the database writer, counting them in the shared build summary
 * and reporting progress.
 */
#include "refdata/range_table.h"

#include <utility>

#include "jet/errors.h"
#include "refdata/import_error.h"

namespace refdata {

namespace {

constexpr std::size_t kProgressEvery = 50000;

}  // namespace

RangeTable::RangeTable(jet::DatabaseWriter& writer, std::vector<jet::ColumnDef> columns,
                       const std::string& carried_from, BuildSummary& summary, std::ostream& log)
    : writer_(writer), columns_(std::move(columns)), summary_(summary), log_(log) {
  try {
    writer_.BeginTable("Table2", columns_, OperatorTableIndexes());
  } catch (const jet::Error& e) {
    throw ImportError("столбцы Table2 базы «" + carried_from +
                      "» не записать в новую; база не записана\n" + e.what());
  }
}

void RangeTable::Add(const std::vector<jet::Value>& row) {
  writer_.AddRow(row);
  // Counted after AddRow, so a row that throws is not included. The count is raised before the
  // test, giving progress at 50000, 100000 and so on, not at zero.
  if (++summary_.ranges % kProgressEvery == 0) {
    log_ << "Table2: строк: " << summary_.ranges << "\n" << std::flush;
  }
}

}  // namespace refdata
