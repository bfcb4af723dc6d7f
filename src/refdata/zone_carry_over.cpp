/*
 * Carries over into a new range table the Table2 rows of an existing database that the registry
 * files do not replace. The constructor opens the database and the table once, and both public
 * calls read through that open table. The columns from OtherColumns can extend the new table's
 * definition; CopyRanges then pairs old and new columns by name, so their order may differ.
 */
#include "refdata/zone_carry_over.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>

#include "core/case_folding.h"
#include "jet/errors.h"
#include "refdata/import_error.h"

namespace refdata {

namespace {

// A null or a value of another type gives nothing, and CopyRanges then keeps the row, since it
// cannot be matched with the registry.
std::optional<std::int64_t> Integer(const jet::Value& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  return std::nullopt;
}

// Numbers the registry could have given: only these can be given anew by a file.
bool RegistryNumbers(std::int64_t code, std::int64_t first, std::int64_t last) {
  return code >= 0 && code <= 999 && first >= 0 && first <= 9999999 && last >= 0 && last <= 9999999;
}

}  // namespace

ZoneCarryOver::ZoneCarryOver(const std::string& path, const std::string& password) : path_(path) {
  try {
    database_ = jet::Database::Open(path, password);
    table2_ = database_->OpenTable("Table2");
  } catch (const jet::Error& e) {
    throw ImportError("не прочитать Table2 базы «" + path +
                      "», из которой переносятся зоны; база не записана\n" + e.what());
  }
}

std::vector<jet::ColumnDef> ZoneCarryOver::OtherColumns(
    const std::vector<jet::ColumnDef>& known) const {
  std::vector<jet::ColumnDef> others;
  for (const jet::Column& c : table2_->columns()) {
    auto named = [&](const jet::ColumnDef& d) { return core::EqualsIgnoreCase(d.name, c.name); };
    // Checking `others` as well means that of two old names differing only in case the first alone
    // is taken.
    if (std::any_of(known.begin(), known.end(), named) ||
        std::any_of(others.begin(), others.end(), named)) {
      continue;
    }
    // Text lengths are halved but never fall below 1: 100 gives 50, and 0 or 1 gives 1.
    const auto length = static_cast<std::uint16_t>(
        c.type == jet::ColumnType::kText ? std::max(1, c.length / 2) : c.length);
    others.push_back({c.name, c.type, length});
  }
  return others;
}

void ZoneCarryOver::CopyRanges(RangeTable& table, const RegistryRanges& registry,
                               BuildSummary& summary) {
  // Columns are resolved before the first row is added, so a missing numbers column throws with
  // `table` untouched.
  const std::vector<int> source_of = SourceColumns(table.columns());
  const std::size_t code_column = NumbersColumn("Код");
  const std::size_t first_column = NumbersColumn("Номер1");
  const std::size_t last_column = NumbersColumn("Номер2");
  const std::set<int>& refreshed = registry.refreshed_zones();
  std::set<int> kept;
  std::vector<jet::Value> row(source_of.size());
  try {
    for (auto rows = table2_->Rows(); rows->Next();) {
      const auto code = Integer(rows->Get(code_column));
      // The zone is the hundreds of the code: 495 belongs to zone 4.
      const int zone = code ? static_cast<int>(*code / 100) : -1;
      // A refreshed zone is dropped whole, even ranges the registry no longer has.
      if (code && refreshed.count(zone) != 0) continue;
      const auto first = Integer(rows->Get(first_column));
      const auto last = Integer(rows->Get(last_column));
      if (code && first && last && RegistryNumbers(*code, *first, *last) &&
          registry.Gives(*code, *first, *last)) {
        continue;  // given anew by a registry file
      }
      // `row` is reused, so every cell must be set, or a value of the previous row would be
      // carried along.
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (source_of[i] < 0) {
          row[i] = jet::Null{};
        } else {
          rows->Read(static_cast<std::size_t>(source_of[i]), row[i]);
        }
      }
      table.Add(row);
      // A row without a code is still counted as carried but names no zone.
      if (code) kept.insert(zone);
      ++summary.carried_ranges;
    }
  } catch (const jet::Error& e) {
    throw ImportError("не перенести диапазоны из «" + path_ + "»; база не записана\n" + e.what());
  }
  // The set leaves the zones ascending and without duplicates.
  summary.kept_zones.assign(kept.begin(), kept.end());
}

// The old column of each new one; -1 for none, and for Код1, which is numbered anew.
std::vector<int> ZoneCarryOver::SourceColumns(const std::vector<jet::ColumnDef>& columns) const {
  std::vector<int> source_of(columns.size(), -1);
  // Starts at 1 because Код1 is expected to be the first column of the new table.
  for (std::size_t i = 1; i < columns.size(); ++i)
    source_of[i] = table2_->FindColumn(columns[i].name);
  return source_of;
}

std::size_t ZoneCarryOver::NumbersColumn(const char* name) const {
  const int at = table2_->FindColumn(name);
  if (at < 0) {
    throw ImportError("в Table2 базы «" + path_ +
                      "» нет столбцов Код, Номер1 и Номер2: перенести нечего");
  }
  return static_cast<std::size_t>(at);
}

}  // namespace refdata
