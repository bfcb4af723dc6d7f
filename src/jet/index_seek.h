// Seeking through an index tree: the row pointers of the entries in a range of keys, in key
// order, each page's structure checked on the way.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jet/index.h"
#include "jet/index_page.h"
#include "jet/index_row_check.h"
#include "jet/pages.h"
#include "jet/table_def.h"

namespace jet {

class IndexSeek {
 public:
  // The entries of `range` in an index of the table `table` defined by `def` (an empty range:
  // every entry). Throws Error for a range the index cannot serve (too many values, a column
  // of another type) and for an index the table lacks.
  IndexSeek(const Pages& pages, const std::string& table, const TableDef& def,
            const IndexRange& range);

  // The entries of another range of the same index, from its first. The pages of the last
  // descent are kept: ranges sought one after another in key order share most of them.
  // Throws as the constructor does.
  void Aim(const IndexRange& range);

  // The next entry's row pointer; false at the end. Throws FormatError for a damaged tree.
  bool Next(std::uint32_t& row_pointer);

  // The first key column's value in the entry Next gave last; nullopt for a null. Throws
  // Error when that column is no integer column, FormatError for a malformed key.
  std::optional<std::int64_t> LeadingValue() const;
  // The share of the index's entries whose columns after the first lie in `range` (its
  // `equal` and bounds taken from the second column on), whatever their first: estimated
  // from the keys of the tree's pages just above its leaves, one for each leaf, as a
  // histogram of the keys. nullopt for a tree of a single page. Leaves the seek where it was.
  std::optional<double> ShareUnderEveryLeadingValue(const IndexRange& range);
  // The check of the rows read against the entries that name them: ExpectRow after reading
  // the row Next named last.
  IndexRowCheck& row_check() { return row_check_; }
  void ExpectRow() { row_check_.Expect(leaf_->Key(returned_), &place_, leaf_->number()); }

 private:
  // A key column's table column, and its type where it is an integer column.
  struct KeyColumn {
    std::optional<ColumnType> integer_type;
    bool ascending = true;
  };
  IndexPage Visit(std::uint32_t number);
  // Appends to `low` and `high` the keys of `range`'s values, given for the key columns from
  // `first` on; false when no key can lie between them.
  bool AppendBounds(const IndexRange& range, std::size_t first, std::vector<std::uint8_t>& low,
                    std::vector<std::uint8_t>& high) const;
  void Descend();
  void KeepLast();
  std::size_t FirstNotBelow(const IndexPage& leaf) const;
  // Throws FormatError when `page` holds an entry outside lower_..upper_.
  void CheckWithinParents(const IndexPage& page) const;

  const Pages& pages_;
  std::uint32_t owner_;
  std::uint32_t root_ = 0;
  std::size_t index_ = 0;
  std::vector<KeyColumn> key_columns_;
  IndexPlace place_;
  IndexRowCheck row_check_;
  std::vector<std::uint8_t> low_;
  std::vector<std::uint8_t> high_;
  std::vector<IndexPage> nodes_;     // of the last descent, from the root
  std::vector<std::uint8_t> lower_;  // of the descent: see Descend
  std::vector<std::uint8_t> upper_;
  std::optional<IndexPage> leaf_;
  bool descend_ = true;  // to low_, from the root
  std::size_t entry_ = 0;
  // The entry returned last, to check the order across pages: on leaf_ by its number, else
  // copied.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t returned_ = kNone;
  std::vector<std::uint8_t> last_;
  bool fresh_ = false;     // no entry of leaf_ looked at yet
  std::size_t bound_ = 0;  // leaf_'s entries before it are not above high_
  bool bounded_ = false;
  std::size_t walked_ = 0;  // leaves reached by their next links
  bool done_ = false;
};

// The public description of the definition's real indexes.
std::vector<Index> DescribeIndexes(const TableDef& def);

}  // namespace jet
