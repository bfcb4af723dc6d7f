#include "jet/index_seek.h"

#include <algorithm>

#include "jet/errors.h"
#include "jet/index_key.h"
#include "jet/index_text_key.h"

namespace jet {
namespace {

bool TextKeyBounds(const TableDef& def, const RealIndexDef& index, const IndexRange& range,
                   std::vector<std::uint8_t>& low, std::vector<std::uint8_t>& high) {
  if (!range.equal.empty() || range.low != INT64_MIN || range.high != INT64_MAX) {
    throw Error("A seek on a text prefix takes no other key values");
  }
  const auto column = index.columns.empty() ? def.layouts.end()
                                            : std::find_if(def.layouts.begin(), def.layouts.end(), [&](const ColumnLayout& l) {
                                                return l.number == index.columns[0].number;
                                              });
  if (column == def.layouts.end() || !column->general_legacy || !index.columns[0].ascending) {
    throw Error("A seek on a text prefix needs an index on an ascending text column in the General sort order");
  }
  low = TextSeekPrefix(range.text_prefix);
  if (low.empty()) throw Error("A seek on a text prefix needs a prefix that begins with a letter, digit or space");
  high = low;
  return true;
}

}  // namespace

bool IndexKeyBounds(const TableDef& def, const RealIndexDef& index, const IndexRange& range,
                    std::vector<std::uint8_t>& low, std::vector<std::uint8_t>& high) {
  if (!range.text_prefix.empty()) return TextKeyBounds(def, index, range, low, high);
  const bool ranged = range.low != INT64_MIN || range.high != INT64_MAX;
  const std::size_t columns = range.equal.size() + (ranged ? 1 : 0);
  if (columns > index.columns.size()) throw Error("A seek gives more key values than its index has columns");
  low.clear();
  high.clear();
  for (std::size_t i = 0; i < columns; ++i) {
    const IndexColumnDef& key_column = index.columns[i];
    const auto column = std::find_if(def.layouts.begin(), def.layouts.end(),
                                     [&](const ColumnLayout& l) { return l.number == key_column.number; });
    if (column == def.layouts.end() || !column->known_type || !IsIntegerType(column->type)) {
      throw Error("A seek needs an index on integer columns");
    }
    const ColumnType type = column->type;
    std::int64_t from = i < range.equal.size() ? range.equal[i] : range.low;
    std::int64_t to = i < range.equal.size() ? range.equal[i] : range.high;
    from = std::max(from, IntegerTypeMin(type));
    to = std::min(to, IntegerTypeMax(type));
    if (from > to) return false;
    if (!key_column.ascending) std::swap(from, to);
    AppendIntegerKey(type, from, key_column.ascending, low);
    AppendIntegerKey(type, to, key_column.ascending, high);
  }
  return true;
}

IndexSeek::IndexSeek(const Pages& pages, const std::string& table, const TableDef& def, const IndexRange& range)
    : pages_(pages), owner_(def.page) {
  if (range.index >= def.real_indexes.size()) throw Error("The table \"" + table + "\" has no such index");
  const RealIndexDef& index = def.real_indexes[range.index];
  root_ = index.root_page;
  place_.table = table;
  place_.index = std::to_string(range.index);
  for (const LogicalIndexDef& logical : def.logical_indexes) {
    if (logical.real_index == range.index) {
      place_.index = logical.name;
      break;
    }
  }
  done_ = !IndexKeyBounds(def, index, range, low_, high_);
}

IndexPage IndexSeek::Visit(std::uint32_t number) {
  // Every page once at most, however the links run.
  if (++visits_ > pages_.count()) ThrowDamagedIndex(place_, number, "its pages link in a loop");
  return IndexPage(pages_, number, owner_, place_);
}

// From the root to the first leaf that may hold `low_`: at each node, the first child whose
// last entry is not below it, or the last child.
void IndexSeek::Descend() {
  IndexPage page = Visit(root_);
  while (!page.leaf()) {
    std::uint32_t child = page.tail();
    for (std::size_t i = 0; i < page.size(); ++i) {
      if (CompareBytes(low_, page.Sorted(i)) <= 0) {
        child = page.Child(i);
        break;
      }
    }
    if (child == 0) {  // a node of one child names it by an entry; past it nothing is left
      done_ = true;
      return;
    }
    const std::uint8_t level = page.level();
    page = Visit(child);
    if (page.level() + 1 != level) ThrowDamagedIndex(place_, child, "its level does not fit its parent's");
  }
  entry_ = 0;
  while (entry_ < page.size() && CompareBytes(page.Sorted(entry_), low_) < 0) ++entry_;
  leaf_.emplace(std::move(page));
}

bool IndexSeek::Next(std::uint32_t& row_pointer) {
  if (done_) return false;
  if (!leaf_) {
    Descend();
    if (done_) return false;
  }
  while (entry_ >= leaf_->size()) {
    const std::uint32_t next = leaf_->next();
    if (next == 0) {
      done_ = true;
      return false;
    }
    IndexPage page = Visit(next);
    if (!page.leaf()) ThrowDamagedIndex(place_, next, "a leaf's next page is no leaf");
    if (page.prev() != leaf_->number()) ThrowDamagedIndex(place_, next, "its previous page is not the leaf before it");
    leaf_.emplace(std::move(page));
    entry_ = 0;
  }
  const std::span<const std::uint8_t> sorted = leaf_->Sorted(entry_);
  if (!last_.empty() && CompareBytes(last_, sorted) >= 0) {
    ThrowDamagedIndex(place_, leaf_->number(), "its entries are out of order");
  }
  const std::span<const std::uint8_t> key = leaf_->Key(entry_);
  if (CompareBytes(key.first(std::min(key.size(), high_.size())), high_) > 0) {
    done_ = true;
    return false;
  }
  last_.assign(sorted.begin(), sorted.end());
  row_pointer = leaf_->RowPointer(entry_++);
  return true;
}

std::vector<Index> DescribeIndexes(const TableDef& def) {
  std::vector<Index> out(def.real_indexes.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    const RealIndexDef& real = def.real_indexes[i];
    for (const IndexColumnDef& c : real.columns) {
      for (std::size_t k = 0; k < def.columns.size(); ++k) {
        if (def.columns[k].number == c.number) {
          out[i].columns.push_back({k, c.ascending, def.layouts[k].general_legacy && c.ascending});
        }
      }
    }
    out[i].unique = (real.flags & kIndexUnique) != 0;
    out[i].ignores_nulls = (real.flags & kIndexIgnoreNulls) != 0;
  }
  for (const LogicalIndexDef& logical : def.logical_indexes) {
    Index& index = out[logical.real_index];
    index.names.push_back(logical.name);
    if (logical.type == kLogicalIndexPrimaryKey) index.primary_key = true;
  }
  return out;
}

}  // namespace jet
