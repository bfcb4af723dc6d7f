// The database a refresh carries zones over from (usually the one it replaces): its Table2
// ranges of every zone that no registry file gives are kept, with all their columns. It is
// read while the new one is written, and let go before the new one takes its place.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "jet/database.h"
#include "jet/writer.h"
#include "refdata/range_table.h"
#include "refdata/reference_database.h"
#include "refdata/registry_ranges.h"

namespace refdata {

class ZoneCarryOver {
 public:
  // Opens Table2 of the database at `path`. Throws ImportError when it cannot be read.
  ZoneCarryOver(const std::string& path, const std::string& password);
  ZoneCarryOver(const ZoneCarryOver&) = delete;
  ZoneCarryOver& operator=(const ZoneCarryOver&) = delete;

  // Its Table2's columns that `known` does not name (apart from case), to be written after
  // them so that what they hold is kept whatever it is.
  std::vector<jet::ColumnDef> OtherColumns(const std::vector<jet::ColumnDef>& known) const;

  // Writes each of its ranges whose zone `registry` does not refresh and whose numbers it
  // does not give anew, every column by name (Код1 numbered anew); counts them and their
  // zones in `summary`. Throws ImportError when its Table2 has no numbers or cannot be read.
  void CopyRanges(RangeTable& table, const RegistryRanges& registry, BuildSummary& summary);

 private:
  std::vector<int> SourceColumns(const std::vector<jet::ColumnDef>& columns) const;
  std::size_t NumbersColumn(const char* name) const;

  std::string path_;
  std::unique_ptr<jet::Database> database_;
  std::unique_ptr<jet::Table> table2_;  // let go before the database it reads
};

}  // namespace refdata
