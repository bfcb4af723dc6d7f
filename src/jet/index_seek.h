// Seeking through an index tree: the row pointers of the entries in a range of keys, in key
// order, each page's structure checked on the way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <optional>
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
  // of another type, a text prefix without key codes) and for an index the table lacks.
  IndexSeek(const Pages& pages, const std::string& table, const TableDef& def, const IndexRange& range);

  // The next entry's row pointer; false at the end. Throws FormatError for a damaged tree.
  bool Next(std::uint32_t& row_pointer);
  // The check of the rows read against the entries that name them: ExpectRow after reading
  // the row Next named last.
  IndexRowCheck& row_check() { return row_check_; }
  void ExpectRow() { row_check_.Expect(leaf_->Key(returned_), &place_, leaf_->number()); }
  // For the rows of a seek read in table order: throws FormatError unless the row `row` is
  // on, named by `pointer`, holds a key in the seek's range; or for a row named twice.
  [[noreturn]] void ThrowNamedTwice(std::uint32_t pointer) const {
    ThrowDamagedIndex(place_, pointer >> 8, "two entries name row " + std::to_string(pointer & 0xFF));
  }
  void CheckRowInRange(RowCursor& row, std::uint32_t pointer) {
    const bool grouped = group_ != Group::kNone;
    row_check_.CheckInRange(row, grouped ? low_rest_ : low_, grouped ? high_rest_ : high_, grouped, place_,
                            pointer >> 8);
  }

 private:
  IndexPage Visit(std::uint32_t number);
  void Descend();
  bool NextGroup();
  void KeepLast();
  std::size_t FirstNotBelow(const IndexPage& leaf) const;
  // Throws FormatError when `page` holds an entry outside lower_..upper_.
  void CheckWithinParents(const IndexPage& page) const;

  const Pages& pages_;
  std::uint32_t owner_;
  std::uint32_t root_ = 0;
  IndexPlace place_;
  IndexRowCheck row_check_;
  std::vector<std::uint8_t> low_;
  std::vector<std::uint8_t> high_;
  std::vector<IndexPage> nodes_;  // of the last descent, from the root
  std::vector<std::uint8_t> lower_;  // of the descent: see Descend
  std::vector<std::uint8_t> upper_;
  std::optional<IndexPage> leaf_;
  bool descend_ = false;  // to low_ anew, from the root
  std::size_t entry_ = 0;
  // The entry returned last, to check the order across pages: on leaf_ by its number, else
  // copied.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t returned_ = kNone;
  std::vector<std::uint8_t> last_;
  bool fresh_ = false;  // no entry of leaf_ looked at yet
  std::size_t bound_ = 0;  // leaf_'s entries before it are not above high_
  bool bounded_ = false;
  std::size_t walked_ = 0;  // leaves reached by their next links
  bool done_ = false;
  // A seek of every first value (IndexRange::every_first) goes through one value's group of
  // keys at a time: low_ and high_ then begin with that value's key.
  enum class Group { kNone, kNext, kIn };
  Group group_ = Group::kNone;
  ColumnType first_type_ = ColumnType::kLongInteger;
  std::vector<std::uint8_t> low_rest_;
  std::vector<std::uint8_t> high_rest_;
};

// The public description of the definition's real indexes.
std::vector<Index> DescribeIndexes(const TableDef& def);

}  // namespace jet
