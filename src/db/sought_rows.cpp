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

// Rows at `positions`, ascending, read through an index cursor, whose reads tell a damaged
// index from a damaged row.
class PositionedRows final : public jet::RowCursor {
 public:
  PositionedRows(std::unique_ptr<jet::IndexCursor> rows, std::vector<std::uint64_t> positions)
      : rows_(std::move(rows)), positions_(std::move(positions)) {}
  bool Next() override {
    if (next_ == positions_.size()) return false;
    rows_->Seek(positions_[next_++]);
    return true;
  }
  void Read(std::size_t index, jet::Value& out) override { rows_->Read(index, out); }
  bool IsNull(std::size_t index) override { return rows_->IsNull(index); }
  std::uint64_t Position() const override { return rows_->Position(); }
  void Seek(std::uint64_t position) override { rows_->Seek(position); }

 private:
  std::unique_ptr<jet::IndexCursor> rows_;
  std::vector<std::uint64_t> positions_;
  std::size_t next_ = 0;
};

// A bit for each row slot of the table's pages: a position's page number and row number.
class RowBits {
 public:
  static std::size_t SlotOf(std::uint64_t position) {
    return static_cast<std::size_t>((position >> 16) << 8 | (position & 0xFF));
  }
  void Set(std::uint64_t position) {
    const std::size_t slot = SlotOf(position);
    if (slot / 64 >= words_.size()) words_.resize(slot / 64 + 1);
    words_[slot / 64] |= Bit(slot);
  }
  // Set, where `within` has the bit.
  void SetWithin(const RowBits& within, std::uint64_t position) {
    const std::size_t slot = SlotOf(position);
    if (slot / 64 >= within.words_.size() || (within.words_[slot / 64] & Bit(slot)) == 0) return;
    if (slot / 64 >= words_.size()) words_.resize(within.words_.size());
    words_[slot / 64] |= Bit(slot);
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
  // Whether its entries outside the range are judged fewer than those inside.
  bool OutsideJudgedFewer() const { return outside_told && inside_share && *inside_share > 0.5; }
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
  bool WalkOutside(std::size_t& budget, const RowBits& within) {
    while (outside_walked < outside.size()) {
      if (!outside[outside_walked]->On(
              budget, [&](std::uint64_t p) { outside_bits.SetWithin(within, p); })) {
        return false;
      }
      ++outside_walked;
    }
    return true;
  }
  bool WalkInside(std::size_t& budget) {
    return inside.On(budget, [&](std::uint64_t p) { inside_bits.Set(p); });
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
  // Ranges in common: by turns, the first whose entries are all walked names the rows that
  // may be sought; then each other range in turn keeps of them those among its entries or
  // drops those outside it, whichever walk ends first (so each costs at most twice the
  // cheaper).
  std::vector<std::unique_ptr<Side>> sides;
  bool judged = false;
  // Each range walks the side its index's upper pages judge the fewer entries, alone; not
  // judged, the ranges take turns.
  bool by_judgement = false;
  bool based = false;
  std::unique_ptr<Side> base;  // whose entries named the rows
  RowBits named;
  std::size_t turn = 0;
  std::unique_ptr<jet::IndexCursor> rows;  // reads the rows found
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
    if (side.WalkInside(turn)) {
      s.named = std::move(side.inside_bits);
      s.rows = side.inside.TakeCursor();
      s.base = std::move(s.sides[s.turn]);
      s.sides.erase(s.sides.begin() + static_cast<std::ptrdiff_t>(s.turn));
      for (auto& other : s.sides) {
        if (other->outside_told) other->SeekOutside(s.table, s.base->range_, s.base->inside);
      }
      s.based = true;
      s.turn = 0;
      break;
    }
    if (!s.by_judgement) s.turn = (s.turn + 1) % s.sides.size();
  }
  while (!s.sides.empty()) {
    Side& side = *s.sides.front();
    if (s.by_judgement && side.inside_share) s.turn = side.OutsideJudgedFewer() ? 1 : 0;
    bool inside = false;
    while (true) {
      if (entries == 0) return false;
      std::size_t turn = take_turn();
      if (s.turn == 0) {
        if (side.WalkInside(turn)) {
          inside = true;
          break;
        }
      } else if (side.WalkOutside(turn, s.named)) {
        break;
      }
      if (!s.by_judgement) s.turn = side.outside_told && s.turn == 0 ? 1 : 0;
    }
    if (inside) {
      s.named.Keep(side.inside_bits);
    } else {
      s.named.Drop(side.outside_bits);
    }
    s.sides.erase(s.sides.begin());
    s.turn = 0;
  }
  s.positions = s.named.Positions();
  s.base.reset();
  s.found = true;
  return true;
}

std::unique_ptr<jet::RowCursor> PlannedSeek::Rows() {
  State& s = *state_;
  if (!s.found || !s.rows) throw jet::Error("The seek's rows are not found yet");
  return std::make_unique<PositionedRows>(std::move(s.rows), std::move(s.positions));
}

std::unique_ptr<jet::RowCursor> SeekPlannedRows(const jet::Table& table,
                                                const IndexSeekPlan& plan) {
  PlannedSeek seek(table, plan);
  while (!seek.Find(static_cast<std::size_t>(-1))) {
  }
  return seek.Rows();
}

}  // namespace db
