#include "db/sought_rows.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <string>
#include <vector>

namespace db {
namespace {

// What a descent of an index tree costs against an entry read off a leaf.
constexpr std::size_t kDescentCost = 16;

// The name an index's errors give it.
std::string IndexName(const jet::Table& table, std::size_t index) {
  const std::vector<std::string>& names = table.indexes()[index].names;
  return names.empty() ? std::to_string(index) : names[0];
}

// What an index's walk says of each row it leaves among the rows found, checked as the row
// is read: an entry that names a row of another key (swapped, moved) would drop a row sought
// without a trace, the other rows being told from the entries alone.
struct Claim {
  std::string index;  // the one damaged when the row disagrees
  std::vector<std::pair<std::size_t, std::optional<std::int64_t>>> equal;  // column, value
  // The column the range bounds, if any, between low and high; a null only where the row was
  // kept for lying outside no part of the index (`or_null`).
  std::optional<std::size_t> column;
  std::int64_t low = INT64_MIN;
  std::int64_t high = INT64_MAX;
  bool or_null = false;
};

// The claim of `range`'s entries; `from` the index column its values begin at (1 under every
// leading value).
Claim InsideClaim(const jet::Table& table, const jet::IndexRange& range, std::size_t from) {
  const std::vector<jet::IndexColumn>& columns = table.indexes()[range.index].columns;
  Claim claim;
  claim.index = IndexName(table, range.index);
  std::size_t k = from;
  for (const std::optional<std::int64_t>& value : range.equal)
    claim.equal.emplace_back(columns.at(k++).column, value);
  if ((range.low || range.high) && k < columns.size()) {
    claim.column = columns[k].column;
    claim.low = range.low.value_or(INT64_MIN);
    claim.high = range.high.value_or(INT64_MAX);
  }
  return claim;
}

[[noreturn]] void ThrowDamagedEntry(const std::string& table, const std::string& index,
                                    std::uint64_t position, const std::string& what) {
  throw jet::DamagedFileError("index \"" + index + "\" of table \"" + table + "\" names row " +
                              std::to_string(position & 0xFFFF) + " of page " +
                              std::to_string(position >> 16) + what);
}

[[noreturn]] void ThrowDamagedEntry(const jet::Table& table, std::size_t index,
                                    std::uint64_t position, const std::string& what) {
  ThrowDamagedEntry(table.name(), IndexName(table, index), position, what);
}

// Rows at `positions`, ascending, read through an index cursor, whose reads tell a damaged
// index from a damaged row; each row is checked to hold what `claims` say of it.
class PositionedRows final : public jet::RowCursor {
 public:
  PositionedRows(const jet::Table& table, std::unique_ptr<jet::IndexCursor> rows,
                 std::vector<std::uint64_t> positions, std::vector<Claim> claims)
      : table_(table.name()),
        rows_(std::move(rows)),
        positions_(std::move(positions)),
        claims_(std::move(claims)) {}
  bool Next() override {
    if (next_ == positions_.size()) return false;
    rows_->Seek(positions_[next_++]);
    for (const Claim& claim : claims_) Check(claim);
    return true;
  }
  void Read(std::size_t index, jet::Value& out) override { rows_->Read(index, out); }
  bool IsNull(std::size_t index) override { return rows_->IsNull(index); }
  std::uint64_t Position() const override { return rows_->Position(); }
  void Seek(std::uint64_t position) override { rows_->Seek(position); }

 private:
  void Check(const Claim& claim) {
    for (const auto& [column, value] : claim.equal) {
      rows_->Read(column, value_);
      const auto* number = std::get_if<std::int64_t>(&value_);
      if (value ? number == nullptr || *number != *value : number != nullptr) Throw(claim);
    }
    if (!claim.column) return;
    rows_->Read(*claim.column, value_);
    const auto* number = std::get_if<std::int64_t>(&value_);
    if (number ? *number < claim.low || *number > claim.high : !claim.or_null) Throw(claim);
  }
  [[noreturn]] void Throw(const Claim& claim) const {
    ThrowDamagedEntry(table_, claim.index, rows_->Position(),
                      ", which holds a key its entry does not");
  }

  std::string table_;
  std::unique_ptr<jet::IndexCursor> rows_;
  std::vector<std::uint64_t> positions_;
  std::vector<Claim> claims_;
  std::size_t next_ = 0;
  jet::Value value_;
};

// A bit for each row slot of the table's pages: a position's page number and row number.
class RowBits {
 public:
  static std::size_t SlotOf(std::uint64_t position) {
    return static_cast<std::size_t>((position >> 16) << 8 | (position & 0xFF));
  }
  // False where the bit was set already.
  bool Set(std::uint64_t position) {
    const std::size_t slot = SlotOf(position);
    if (slot / 64 >= words_.size()) words_.resize(slot / 64 + 1);
    return Put(slot);
  }
  // Set, where `within` has the bit.
  bool SetWithin(const RowBits& within, std::uint64_t position) {
    const std::size_t slot = SlotOf(position);
    if (slot / 64 >= within.words_.size() || (within.words_[slot / 64] & Bit(slot)) == 0)
      return true;
    if (slot / 64 >= words_.size()) words_.resize(within.words_.size());
    return Put(slot);
  }
  void Keep(const RowBits& other) {
    for (std::size_t w = 0; w < words_.size(); ++w)
      words_[w] &= w < other.words_.size() ? other.words_[w] : 0;
  }
  void Drop(const RowBits& other) {
    for (std::size_t w = 0; w < words_.size() && w < other.words_.size(); ++w)
      words_[w] &= ~other.words_[w];
  }
  std::vector<std::uint64_t> Positions() const {
    std::vector<std::uint64_t> positions;
    for (std::size_t w = 0; w < words_.size(); ++w) {
      for (std::uint64_t bits = words_[w]; bits != 0; bits &= bits - 1) {
        const std::size_t slot = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        positions.push_back((static_cast<std::uint64_t>(slot >> 8) << 16) | (slot & 0xFF));
      }
    }
    return positions;
  }

 private:
  static std::uint64_t Bit(std::size_t slot) { return std::uint64_t{1} << (slot % 64); }
  bool Put(std::size_t slot) {
    std::uint64_t& word = words_[slot / 64];
    const bool fresh = (word & Bit(slot)) == 0;
    word |= Bit(slot);
    return fresh;
  }
  std::vector<std::uint64_t> words_;
};

// The entries of one range, or of the range under each value of the index's first column,
// null first (nulls sort first in an ascending column), walked a part at a time. The next
// value is the first entry's from one above the last, so each value costs two descents, and
// the values ascend to an end.
class Walk {
 public:
  using Values = std::vector<std::optional<std::int64_t>>;

  // With `only`, the range under those leading values alone, ascending, null first.
  Walk(const jet::Table& table, jet::IndexRange range, bool under_every_leading_value,
       const Values* only = nullptr)
      : table_(table.name()),
        range_(std::move(range)),
        every_(under_every_leading_value),
        only_(only) {
    jet::IndexRange whole;
    whole.index = range_.index;
    cursor_ = table.Seek(every_ ? whole : range_);
    stage_ = every_ ? Stage::kAimUnder : Stage::kEntries;
    if (only_) {
      stage_ = only_->empty() ? Stage::kEnd : Stage::kAimUnder;
      if (!only_->empty()) value_ = (*only_)[0];
    }
  }

  // Gives `each` the positions of the entries, taking what they cost off `budget`; true once
  // every entry was given.
  template <class Each>
  bool On(std::size_t& budget, Each&& each) {
    while (budget > 0) {
      switch (stage_) {
        case Stage::kAimUnder: {
          jet::IndexRange under = range_;
          under.equal.insert(under.equal.begin(), value_);
          cursor_->Aim(under);
          Spend(budget, kDescentCost);
          stage_ = Stage::kEntries;
          break;
        }
        case Stage::kEntries:
          if (!cursor_->Next()) {
            stage_ = every_ && !last_ ? Stage::kNextValue : Stage::kEnd;
            break;
          }
          --budget;
          if (given_.empty() || given_.back() != value_) given_.push_back(value_);
          each(cursor_->Position());
          break;
        case Stage::kNextValue: {
          if (only_) {
            if (++only_next_ == only_->size()) {
              stage_ = Stage::kEnd;
              break;
            }
            value_ = (*only_)[only_next_];
            stage_ = Stage::kAimUnder;
            break;
          }
          jet::IndexRange next;  // the first value not below `from_`
          next.index = range_.index;
          next.low = from_;
          cursor_->Aim(next);
          Spend(budget, kDescentCost);
          if (!cursor_->Next()) {
            stage_ = Stage::kEnd;
            break;
          }
          const std::optional<std::int64_t> value = cursor_->LeadingValue();
          if (!value || *value < from_) {
            throw jet::DamagedFileError("an index of table \"" + table_ +
                                        "\" holds its keys out of order");
          }
          value_ = *value;
          last_ = *value == INT64_MAX;
          if (!last_) from_ = *value + 1;
          stage_ = Stage::kAimUnder;
          break;
        }
        case Stage::kEnd:
          return true;
      }
    }
    return stage_ == Stage::kEnd;
  }

  // The leading values under which entries were given, ascending, null first.
  const Values& given() const { return given_; }
  std::unique_ptr<jet::IndexCursor> TakeCursor() { return std::move(cursor_); }
  std::optional<double> Share(const jet::IndexRange& range) {
    return cursor_->ShareUnderEveryLeadingValue(range);
  }

 private:
  enum class Stage { kAimUnder, kEntries, kNextValue, kEnd };
  static void Spend(std::size_t& budget, std::size_t cost) { budget -= std::min(budget, cost); }

  std::string table_;
  jet::IndexRange range_;
  bool every_;
  std::unique_ptr<jet::IndexCursor> cursor_;
  Stage stage_;
  std::optional<std::int64_t> value_;  // the leading value walked under; null first
  std::int64_t from_ = INT64_MIN;
  bool last_ = false;
  const Values* only_;
  std::size_t only_next_ = 0;
  Values given_;
};

// One range of ranges in common: its own entries, and those outside it (below its low and
// above its high, under every leading value; nulls lie in neither, so the rows kept are a
// superset that the condition decides), each walked with the rows it names.
struct Side {
  Side(const jet::Table& table, const jet::IndexRange& range)
      : inside(table, range, true), range_(range) {
    outside_told = range.equal.empty();
    inside_share = inside.Share(range);
  }
  // The walks outside the range, once the rows are named by `base`: under the leading values
  // of its entries alone where its index leads with the same column, since a row lies under
  // the same value in both (a file where it does not keeps more rows, not fewer).
  void SeekOutside(const jet::Table& table, const jet::IndexRange& base_range, const Walk& base) {
    const jet::IndexRange& range = range_;
    const auto& indexes = table.indexes();
    const Walk::Values* only =
        indexes[base_range.index].columns[0].column == indexes[range.index].columns[0].column
            ? &base.given()
            : nullptr;
    auto add = [&](std::optional<std::int64_t> low, std::optional<std::int64_t> high) {
      jet::IndexRange part;
      part.index = range.index;
      part.low = low;
      part.high = high;
      outside.push_back(std::make_unique<Walk>(table, std::move(part), true, only));
    };
    if (range.low && *range.low > INT64_MIN) add(std::nullopt, *range.low - 1);
    if (range.high && *range.high < INT64_MAX) add(*range.high + 1, std::nullopt);
  }
  // Walks the outside for `budget`, naming only rows of `within`; true once it is all walked.
  // An index names a row once.
  bool WalkOutside(const jet::Table& table, std::size_t& budget, const RowBits& within) {
    while (outside_walked < outside.size()) {
      if (!outside[outside_walked]->On(budget, [&](std::uint64_t p) {
            if (!outside_bits.SetWithin(within, p)) ThrowTwice(table, p);
          })) {
        return false;
      }
      ++outside_walked;
    }
    return true;
  }
  bool WalkInside(const jet::Table& table, std::size_t& budget) {
    return inside.On(budget, [&](std::uint64_t p) {
      if (!inside_bits.Set(p)) ThrowTwice(table, p);
    });
  }
  // What this side's walk says of the rows it leaves among those found.
  Claim KeptClaim(const jet::Table& table, bool walked_inside) const {
    Claim claim = InsideClaim(table, range_, 1);
    claim.or_null = !walked_inside;
    return claim;
  }
  [[noreturn]] void ThrowTwice(const jet::Table& table, std::uint64_t position) const {
    ThrowDamagedEntry(table, range_.index, position, " twice");
  }

  Walk inside;
  jet::IndexRange range_;
  std::vector<std::unique_ptr<Walk>> outside;  // in turn
  std::size_t outside_walked = 0;
  bool outside_told = false;  // whether the entries outside the range can be sought
  RowBits inside_bits;
  RowBits outside_bits;
  std::optional<double> inside_share;  // of the index's entries, judged from its upper pages
};

}  // namespace

struct PlannedSeek::State {
  State(const jet::Table& t, const IndexSeekPlan& p) : table(t), plan(p) {}

  const jet::Table& table;
  IndexSeekPlan plan;
  std::unique_ptr<Walk> one;             // the one range's
  std::vector<std::uint64_t> positions;  // the one range's in key order, then the rows found
  // Ranges in common: the first whose entries are all walked names the rows that may be
  // sought (see by_judgement); each other range then drops of them the rows its entries
  // outside it name, or, where those cannot be sought, keeps those its own entries name.
  // Dropping by what is walked, never by what is missing, leaves a row whose entry names
  // another row, or none, among the rows read, where its key is checked. A number alone in
  // ranges whose first number is at most their last has fewer entries outside the other
  // range than inside the base.
  std::vector<std::unique_ptr<Side>> sides;
  bool judged = false;
  // The base is the range whose index's upper pages judge it the fewest entries; not judged,
  // the ranges take turns.
  bool by_judgement = false;
  bool based = false;
  std::unique_ptr<Side> base;  // whose entries named the rows
  RowBits named;
  std::size_t turn = 0;
  std::unique_ptr<jet::IndexCursor> rows;  // reads the rows found
  std::vector<Claim> claims;               // of the rows found
  bool found = false;
};

PlannedSeek::PlannedSeek(const jet::Table& table, const IndexSeekPlan& plan)
    : state_(std::make_unique<State>(table, plan)) {
  const bool in_common = plan.kind == IndexSeekPlan::Kind::kInCommonUnderEveryLeadingValue;
  if ((plan.kind != IndexSeekPlan::Kind::kRange && !in_common) || plan.ranges.empty()) {
    throw jet::Error("No index seek is planned");
  }
  if (in_common) {
    for (const jet::IndexRange& range : plan.ranges)
      state_->sides.push_back(std::make_unique<Side>(table, range));
  } else {
    state_->one = std::make_unique<Walk>(table, plan.ranges[0], false);
  }
}

PlannedSeek::~PlannedSeek() = default;

bool PlannedSeek::Find(std::size_t entries) {
  State& s = *state_;
  if (s.found) return true;
  if (s.one) {
    if (!s.one->On(entries, [&](std::uint64_t p) { s.positions.push_back(p); })) return false;
    std::sort(s.positions.begin(), s.positions.end());
    const auto twice = std::adjacent_find(s.positions.begin(), s.positions.end());
    if (twice != s.positions.end())
      ThrowDamagedEntry(s.table, s.plan.ranges[0].index, *twice, " twice");
    s.claims.push_back(InsideClaim(s.table, s.plan.ranges[0], 0));
    s.rows = s.one->TakeCursor();
    s.one.reset();
    s.found = true;
    return true;
  }
  auto take_turn = [&entries]() {
    constexpr std::size_t kTurn = 2048;
    const std::size_t turn = std::min(entries, kTurn);
    entries -= turn;
    return turn;
  };
  if (!s.based && !s.judged) {
    s.judged = true;
    std::optional<std::size_t> least;
    for (std::size_t i = 0; i < s.sides.size(); ++i) {
      const auto& share = s.sides[i]->inside_share;
      if (!share) {
        least.reset();
        break;
      }
      if (!least || *share < *s.sides[*least]->inside_share) least = i;
    }
    if (least) {
      s.turn = *least;
      s.by_judgement = true;
    }
  }
  while (!s.based) {
    if (entries == 0) return false;
    std::size_t turn = take_turn();
    Side& side = *s.sides[s.turn];
    if (side.WalkInside(s.table, turn)) {
      s.claims.push_back(side.KeptClaim(s.table, true));
      s.named = std::move(side.inside_bits);
      s.rows = side.inside.TakeCursor();
      s.base = std::move(s.sides[s.turn]);
      s.sides.erase(s.sides.begin() + static_cast<std::ptrdiff_t>(s.turn));
      for (auto& other : s.sides) {
        if (other->outside_told) other->SeekOutside(s.table, s.base->range_, s.base->inside);
      }
      s.based = true;
      break;
    }
    if (!s.by_judgement) s.turn = (s.turn + 1) % s.sides.size();
  }
  while (!s.sides.empty()) {
    Side& side = *s.sides.front();
    const bool outside = side.outside_told;
    if (outside ? !side.WalkOutside(s.table, entries, s.named)
                : !side.WalkInside(s.table, entries)) {
      return false;
    }
    if (outside) {
      s.named.Drop(side.outside_bits);
    } else {
      s.named.Keep(side.inside_bits);
    }
    s.claims.push_back(side.KeptClaim(s.table, !outside));
    s.sides.erase(s.sides.begin());
  }
  s.positions = s.named.Positions();
  s.base.reset();
  s.found = true;
  return true;
}

std::unique_ptr<jet::RowCursor> PlannedSeek::Rows() {
  State& s = *state_;
  if (!s.found || !s.rows) throw jet::Error("The seek's rows are not found yet");
  return std::make_unique<PositionedRows>(s.table, std::move(s.rows), std::move(s.positions),
                                          std::move(s.claims));
}

std::unique_ptr<jet::RowCursor> SeekPlannedRows(const jet::Table& table,
                                                const IndexSeekPlan& plan) {
  PlannedSeek seek(table, plan);
  while (!seek.Find(static_cast<std::size_t>(-1))) {
  }
  return seek.Rows();
}

}  // namespace db
