#include "jet/index_seek.h"

#include <algorithm>

#include "jet/errors.h"
#include "jet/index_key.h"
#include "jet/index_tree_bounds.h"

namespace jet {

IndexSeek::IndexSeek(const Pages& pages, const std::string& table, const TableDef& def,
                     const IndexRange& range)
    : pages_(pages), owner_(def.page), index_(range.index), row_check_(def, range.index) {
  if (range.index >= def.real_indexes.size())
    throw Error("The table \"" + table + "\" has no such index");
  const RealIndexDef& index = def.real_indexes[range.index];
  root_ = index.root_page;
  for (const IndexColumnDef& key_column : index.columns) {
    const auto column =
        std::find_if(def.layouts.begin(), def.layouts.end(),
                     [&](const ColumnLayout& l) { return l.number == key_column.number; });
    KeyColumn& key = key_columns_.emplace_back();
    key.ascending = key_column.ascending;
    if (column != def.layouts.end() && column->known_type && IsIntegerType(column->type)) {
      key.integer_type = column->type;
    }
  }
  place_.table = table;
  place_.index = std::to_string(range.index);
  for (const LogicalIndexDef& logical : def.logical_indexes) {
    if (logical.real_index == range.index) {
      place_.index = logical.name;
      break;
    }
  }
  Aim(range);
}

// The encoded keys between which the range lies: entries from the first not below low_ to
// the last whose key, cut to the length of high_, is not above it. Done at once when no key
// can lie in it.
void IndexSeek::Aim(const IndexRange& range) {
  if (range.index != index_) throw Error("A seek is aimed at one index");
  std::vector<std::uint8_t> low, high;  // a range it cannot serve leaves the seek as it was
  done_ = !AppendBounds(range, 0, low, high);
  low_ = std::move(low);
  high_ = std::move(high);
  descend_ = true;
  returned_ = kNone;
  last_.clear();  // the order is checked within a range
  walked_ = 0;
}

bool IndexSeek::AppendBounds(const IndexRange& range, std::size_t first,
                             std::vector<std::uint8_t>& low,
                             std::vector<std::uint8_t>& high) const {
  const bool ranged = range.low || range.high;
  const std::size_t columns = range.equal.size() + (ranged ? 1 : 0);
  if (first + columns > key_columns_.size())
    throw Error("A seek gives more key values than its index has columns");
  for (std::size_t i = 0; i < columns; ++i) {
    const KeyColumn& key = key_columns_[first + i];
    if (!key.integer_type) throw Error("A seek needs an index on integer columns");
    if (i < range.equal.size() && !range.equal[i]) {
      AppendNullKey(key.ascending, low);
      AppendNullKey(key.ascending, high);
      continue;
    }
    const ColumnType type = *key.integer_type;
    std::int64_t from = i < range.equal.size() ? *range.equal[i] : range.low.value_or(INT64_MIN);
    std::int64_t to = i < range.equal.size() ? *range.equal[i] : range.high.value_or(INT64_MAX);
    from = std::max(from, IntegerTypeMin(type));
    to = std::min(to, IntegerTypeMax(type));
    if (from > to) return false;
    if (!key.ascending) std::swap(from, to);
    AppendIntegerKey(type, from, key.ascending, low);
    AppendIntegerKey(type, to, key.ascending, high);
  }
  return true;
}

std::optional<std::int64_t> IndexSeek::LeadingValue() const {
  if (key_columns_.empty() || !key_columns_[0].integer_type)
    throw Error("The index does not begin with an integer column");
  if (!leaf_ || returned_ == kNone) throw Error("The seek is on no entry");
  const std::span<const std::uint8_t> key = leaf_->Key(returned_);
  const ColumnType type = *key_columns_[0].integer_type;
  const std::size_t length = key.empty() ? 0 : IntegerKeyLength(type, key[0]);
  if (length == 0 || length > key.size())
    ThrowDamagedIndex(place_, leaf_->number(), "an entry's key is malformed");
  return ReadIntegerKey(type, key.first(length));
}

IndexPage IndexSeek::Visit(std::uint32_t number) {
  return IndexPage(pages_, number, owner_, place_);
}

// From the root to the first leaf that may hold `low_`: at each node, the first child whose
// last entry is not below it, or the last child. The nodes of the last descent are kept.
void IndexSeek::Descend() {
  // A descent ends: each step goes a level down.
  std::uint32_t number = root_;
  std::uint8_t level = 0;
  // What the entries of the page reached must lie between, by the parents' entries: above
  // the last entry of the child before, not above the page's own (empty: no bound). A page
  // entered from above is not compared with the leaf before it, so this is what catches an
  // entry out of order there.
  lower_.clear();
  upper_.clear();
  for (std::size_t depth = 0;; ++depth) {
    if (depth == nodes_.size() || nodes_[depth].number() != number) {
      nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(depth), nodes_.end());
      const bool again = leaf_ && leaf_->number() == number;  // the leaf it is on already
      std::optional<IndexPage> page;
      if (!again) page.emplace(Visit(number));
      const std::uint8_t page_level = again ? 0 : page->level();
      if (depth > 0 && page_level + 1 != level)
        ThrowDamagedIndex(place_, number, "its level does not fit its parent's");
      if (again || page->leaf()) {
        if (!again) {
          KeepLast();
          leaf_.emplace(std::move(*page));
        }
        CheckWithinParents(*leaf_);
        entry_ = FirstNotBelow(*leaf_);
        CheckLeafInParents(pages_, owner_, place_, *leaf_, lower_, upper_, entry_ == 0);
        return;
      }
      nodes_.push_back(std::move(*page));
    }
    const IndexPage& node = nodes_[depth];
    CheckWithinParents(node);
    std::size_t below = 0, above = node.size();
    while (below < above) {
      const std::size_t middle = below + (above - below) / 2;
      if (CompareBytes(low_, node.Sorted(middle)) > 0)
        below = middle + 1;
      else
        above = middle;
    }
    const std::uint32_t child = below < node.size() ? node.Child(below) : node.tail();
    if (child == 0 && below < node.size())
      ThrowDamagedIndex(place_, node.number(), "an entry names no child");
    if (child == 0) {  // a node of one child names it by an entry; past it nothing is left
      done_ = true;
      return;
    }
    if (below > 0) {
      const std::span<const std::uint8_t> before = node.Sorted(below - 1);
      lower_.assign(before.begin(), before.end());
    }
    if (below < node.size()) {
      const std::span<const std::uint8_t> own = node.Sorted(below);
      upper_.assign(own.begin(), own.end());
    }
    level = node.level();
    number = child;
  }
}

bool IndexSeek::Next(std::uint32_t& row_pointer) {
  if (done_) return false;
  if (descend_) {
    descend_ = false;
    bounded_ = false;
    if (leaf_ && leaf_->size() > 0 && CompareBytes(leaf_->Sorted(0), low_) < 0 &&
        CompareBytes(leaf_->Sorted(leaf_->size() - 1), low_) >= 0) {
      entry_ = FirstNotBelow(*leaf_);  // a range further on in the leaf it is on
    } else {
      Descend();
      if (done_) return false;
      fresh_ = true;
    }
  }
  while (entry_ >= leaf_->size()) {
    const std::uint32_t next = leaf_->next();
    if (next == 0) {
      CheckLastLeaf(pages_, owner_, place_, root_, *leaf_);
      done_ = true;
      return false;
    }
    // Every leaf once at most, however the links run.
    if (++walked_ > pages_.count()) ThrowDamagedIndex(place_, next, "its pages link in a loop");
    IndexPage page = Visit(next);
    if (!page.leaf()) ThrowDamagedIndex(place_, next, "a leaf's next page is no leaf");
    if (page.prev() != leaf_->number())
      ThrowDamagedIndex(place_, next, "its previous page is not the leaf before it");
    KeepLast();
    leaf_.emplace(std::move(page));
    entry_ = 0;
    fresh_ = true;
    bounded_ = false;
  }
  // A page's own entries ascend (IndexPage checks): the order needs checking where a leaf is
  // entered, against the entry before and the range's start.
  if (fresh_) {
    const std::span<const std::uint8_t> sorted = leaf_->Sorted(entry_);
    if ((!last_.empty() && CompareBytes(last_, sorted) >= 0) || CompareBytes(sorted, low_) < 0) {
      ThrowDamagedIndex(place_, leaf_->number(), "its entries are out of order");
    }
    fresh_ = false;
  }
  if (!bounded_) {
    // The entries not above high_, cut to its length, come first: where they end, by halves.
    std::size_t below = entry_, above = leaf_->size();
    while (below < above) {
      const std::size_t middle = below + (above - below) / 2;
      const std::span<const std::uint8_t> k = leaf_->Key(middle);
      if (CompareBytes(k.first(std::min(k.size(), high_.size())), high_) > 0)
        above = middle;
      else
        below = middle + 1;
    }
    bound_ = below;
    bounded_ = true;
  }
  if (entry_ >= bound_) {
    done_ = true;
    return false;
  }
  returned_ = entry_;
  row_pointer = leaf_->RowPointer(entry_++);
  return true;
}

void IndexSeek::CheckWithinParents(const IndexPage& page) const {
  if (page.size() == 0) return;
  if ((!lower_.empty() && CompareBytes(page.Sorted(0), lower_) <= 0) ||
      (!upper_.empty() && CompareBytes(page.Sorted(page.size() - 1), upper_) > 0)) {
    ThrowDamagedIndex(place_, page.number(), "its entries are out of order");
  }
}

// Its entries ascend (IndexPage checks): the first not below low_, by halves.
std::size_t IndexSeek::FirstNotBelow(const IndexPage& leaf) const {
  std::size_t below = 0, above = leaf.size();
  while (below < above) {
    const std::size_t middle = below + (above - below) / 2;
    if (CompareBytes(leaf.Sorted(middle), low_) < 0)
      below = middle + 1;
    else
      above = middle;
  }
  return below;
}

void IndexSeek::KeepLast() {
  if (returned_ == kNone) return;
  const std::span<const std::uint8_t> sorted = leaf_->Sorted(returned_);
  last_.assign(sorted.begin(), sorted.end());
  returned_ = kNone;
}

std::vector<Index> DescribeIndexes(const TableDef& def) {
  std::vector<Index> out(def.real_indexes.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    const RealIndexDef& real = def.real_indexes[i];
    for (const IndexColumnDef& c : real.columns) {
      for (std::size_t k = 0; k < def.columns.size(); ++k) {
        if (def.columns[k].number == c.number) {
          out[i].columns.push_back({k, c.ascending});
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
