#include "jet/index_row_check.h"

#include <algorithm>

#include "jet/index_key.h"

namespace jet {

IndexRowCheck::IndexRowCheck(const TableDef& def, std::size_t index) {
  if (index >= def.real_indexes.size()) return;
  for (const IndexColumnDef& key_column : def.real_indexes[index].columns) {
    const auto at = std::find_if(def.layouts.begin(), def.layouts.end(),
                                 [&](const ColumnLayout& l) { return l.number == key_column.number; });
    if (at == def.layouts.end() || !at->known_type || !IsIntegerType(at->type)) {
      whole_ = false;
      break;
    }
    columns_.push_back({static_cast<std::size_t>(at - def.layouts.begin()), at->type, key_column.ascending});
  }
}

void IndexRowCheck::Check(RowCursor& row, std::span<const std::uint8_t> key, const IndexPlace& place,
                          std::uint32_t page) {
  expected_.clear();
  for (const KeyColumn& c : columns_) {
    row.Read(c.column, value_);
    if (const auto* number = std::get_if<std::int64_t>(&value_)) {
      AppendIntegerKey(c.type, *number, c.ascending, expected_);
    } else {
      AppendNullKey(c.ascending, expected_);
    }
  }
  const bool same = whole_ ? std::ranges::equal(expected_, key)
                           : key.size() >= expected_.size() && std::ranges::equal(expected_, key.first(expected_.size()));
  if (!same) ThrowDamagedIndex(place, page, "an entry names a row that holds another key");
}

}  // namespace jet
