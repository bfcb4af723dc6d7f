#include "jet/index_seek.h"

#include <algorithm>

#include "jet/errors.h"
#include "jet/index_key.h"
#include "jet/index_text_key.h"
#include "jet/index_tree_bounds.h"

namespace jet {
namespace {

// The layout of the table column a key column names; nullptr for none.
const ColumnLayout* LayoutOf(const TableDef& def, const IndexColumnDef& key_column) {
  const auto column = std::find_if(def.layouts.begin(), def.layouts.end(),
                                   [&](const ColumnLayout& l) { return l.number == key_column.number; });
  return column == def.layouts.end() ? nullptr : &*column;
}

bool TextKeyBounds(const TableDef& def, const RealIndexDef& index, const IndexRange& range,
                   std::vector<std::uint8_t>& low, std::vector<std::uint8_t>& high) {
  if (!range.equal.empty() || range.low != INT64_MIN || range.high != INT64_MAX) {
    throw Error("A seek on a text prefix takes no other key values");
  }
  const ColumnLayout* column = index.columns.empty() ? nullptr : LayoutOf(def, index.columns[0]);
  if (column == nullptr || !column->general_legacy || !index.columns[0].ascending) {
    throw Error("A seek on a text prefix needs an index on an ascending text column in the General sort order");
  }
  low = TextSeekPrefix(range.text_prefix);
  if (low.empty()) throw Error("A seek on a text prefix needs a prefix that begins with a letter, digit or space");
  high = low;
  return true;
}

ColumnType KeyColumnType(const TableDef& def, const IndexColumnDef& key_column) {
  const ColumnLayout* column = LayoutOf(def, key_column);
  if (column == nullptr || !column->known_type || !IsIntegerType(column->type)) {
    throw Error("A seek needs an index on integer columns");
  }
  return column->type;
}

// The encoded keys between which `range` lies on `index`: entries from the first not below
// `low` to the last whose key, cut to the length of `high`, is not above it (with
// `every_first`, the keys of the columns after the first). False when no key can lie in the
// range. Throws Error for a range the index cannot serve (too many values, a column of
// another type, a text prefix without key codes).
bool IndexKeyBounds(const TableDef& def, const RealIndexDef& index, const IndexRange& range,
                    std::vector<std::uint8_t>& low, std::vector<std::uint8_t>& high) {
  if (!range.text_prefix.empty()) return TextKeyBounds(def, index, range, low, high);
  const bool ranged = range.low != INT64_MIN || range.high != INT64_MAX;
  const std::size_t first = range.every_first ? 1 : 0;
  const std::size_t columns = first + range.equal.size() + (ranged ? 1 : 0);
  if (columns > index.columns.size()) throw Error("A seek gives more key values than its index has columns");
  low.clear();
  high.clear();
  if (range.every_first) (void)KeyColumnType(def, index.columns[0]);  // its keys are told apart by their flags
  for (std::size_t i = first; i < columns; ++i) {
    const IndexColumnDef& key_column = index.columns[i];
    const ColumnType type = KeyColumnType(def, key_column);
    const std::size_t value = i - first;
    std::int64_t from = value < range.equal.size() ? range.equal[value] : range.low;
    std::int64_t to = value < range.equal.size() ? range.equal[value] : range.high;
    from = std::max(from, IntegerTypeMin(type));
    to = std::min(to, IntegerTypeMax(type));
    if (from > to) return false;
    if (!key_column.ascending) std::swap(from, to);
    AppendIntegerKey(type, from, key_column.ascending, low);
    AppendIntegerKey(type, to, key_column.ascending, high);
  }
  return true;
}

}  // namespace

IndexSeek::IndexSeek(const Pages& pages, const std::string& table, const TableDef& def, const IndexRange& range)
    : pages_(pages), owner_(def.page), row_check_(def, range.index) {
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
  if (range.every_first) {
    first_type_ = KeyColumnType(def, index.columns[0]);
    low_rest_ = std::move(low_);
    high_rest_ = std::move(high_);
    low_.clear();  // the first entry of all begins the first group
    high_.clear();
    group_ = Group::kNext;
  }
}

IndexPage IndexSeek::Visit(std::uint32_t number) { return IndexPage(pages_, number, owner_, place_); }

// From the root to the first leaf that may hold `low_`: at each node, the first child whose
// last entry is not below it, or the last child. A seek of every first value descends once
// for each: the nodes it passed last time are kept.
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
      if (depth > 0 && page_level + 1 != level) ThrowDamagedIndex(place_, number, "its level does not fit its parent's");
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
      if (CompareBytes(low_, node.Sorted(middle)) > 0) below = middle + 1;
      else above = middle;
    }
    const std::uint32_t child = below < node.size() ? node.Child(below) : node.tail();
    if (child == 0 && below < node.size()) ThrowDamagedIndex(place_, node.number(), "an entry names no child");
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
  for (;;) {
    if (done_) return false;
    if (!leaf_ || descend_) {
      descend_ = false;
      Descend();
      if (done_) return false;
      fresh_ = true;
      bounded_ = false;
    }
    while (entry_ >= leaf_->size()) {
      const std::uint32_t next = leaf_->next();
      if (next == 0) {
        CheckLastLeaf(pages_, owner_, place_, root_, *leaf_);
        done_ = true;
        return false;
      }
      // Every leaf once at most, however the links run: a later group begins at or after
      // the leaf where the one before ended.
      if (++walked_ > pages_.count()) ThrowDamagedIndex(place_, next, "its pages link in a loop");
      IndexPage page = Visit(next);
      if (!page.leaf()) ThrowDamagedIndex(place_, next, "a leaf's next page is no leaf");
      if (page.prev() != leaf_->number()) ThrowDamagedIndex(place_, next, "its previous page is not the leaf before it");
      KeepLast();
      leaf_.emplace(std::move(page));
      entry_ = 0;
      fresh_ = true;
      bounded_ = false;
    }
    const std::span<const std::uint8_t> sorted = leaf_->Sorted(entry_);
    // A page's own entries ascend (IndexPage checks): the order needs checking where a leaf
    // is entered.
    if (fresh_ && !last_.empty() && CompareBytes(last_, sorted) >= 0) {
      ThrowDamagedIndex(place_, leaf_->number(), "its entries are out of order");
    }
    fresh_ = false;
    if (group_ == Group::kNext) {
      // The first entry not below the group before: its first column's value is the next.
      // One below it can only be of a damaged tree; the groups must ascend to end.
      if (CompareBytes(sorted, low_) < 0) ThrowDamagedIndex(place_, leaf_->number(), "its entries are out of order");
      const std::span<const std::uint8_t> key = leaf_->Key(entry_);
      const std::size_t length = key.empty() ? 0 : IntegerKeyLength(first_type_, key[0]);
      if (length == 0 || length > key.size()) ThrowDamagedIndex(place_, leaf_->number(), "an entry's key is malformed");
      low_.assign(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(length));
      high_ = low_;
      low_.insert(low_.end(), low_rest_.begin(), low_rest_.end());
      high_.insert(high_.end(), high_rest_.begin(), high_rest_.end());
      group_ = Group::kIn;
      bounded_ = false;
      if (CompareBytes(sorted, low_) < 0) {
        descend_ = true;
        continue;
      }
    }
    if (!bounded_) {
      // The entries not above high_, cut to its length, come first: where they end, by halves.
      std::size_t below = entry_, above = leaf_->size();
      while (below < above) {
        const std::size_t middle = below + (above - below) / 2;
        const std::span<const std::uint8_t> k = leaf_->Key(middle);
        if (CompareBytes(k.first(std::min(k.size(), high_.size())), high_) > 0) above = middle;
        else below = middle + 1;
      }
      bound_ = below;
      bounded_ = true;
    }
    if (entry_ >= bound_) {
      if (group_ == Group::kNone || !NextGroup()) {
        done_ = true;
        return false;
      }
      continue;
    }
    returned_ = entry_;
    row_pointer = leaf_->RowPointer(entry_++);
    return true;
  }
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
    if (CompareBytes(leaf.Sorted(middle), low_) < 0) below = middle + 1;
    else above = middle;
  }
  return below;
}

void IndexSeek::KeepLast() {
  if (returned_ == kNone) return;
  const std::span<const std::uint8_t> sorted = leaf_->Sorted(returned_);
  last_.assign(sorted.begin(), sorted.end());
  returned_ = kNone;
}

// Past the keys of the current group's first value: from the least key above them all, the
// first value after it. False when there is none.
bool IndexSeek::NextGroup() {
  const std::size_t length = high_.size() - high_rest_.size();
  low_.assign(high_.begin(), high_.begin() + static_cast<std::ptrdiff_t>(length));
  while (!low_.empty() && low_.back() == 0xFF) low_.pop_back();
  if (low_.empty()) return false;
  ++low_.back();
  group_ = Group::kNext;
  // An entry already not below it (the next value's first) goes on where it is.
  if (CompareBytes(leaf_->Sorted(entry_), low_) < 0) descend_ = true;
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
