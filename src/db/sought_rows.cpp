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
  jet::StoredPrefix::Verdict StartsWith(std::size_t index, const jet::StoredPrefix& prefix) override {
    return rows_->StartsWith(index, prefix);
  }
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
    for (std::size_t w = 0; w < words_.size(); ++w) words_[w] &= w < other.words_.size() ? other.words_[w] : 0;
  }
  void Drop(const RowBits& other) {
    for (std::size_t w = 0; w < words_.size() && w < other.words_.size(); ++w) words_[w] &= ~other.words_[w];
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

}  // namespace

// The entries of one range, or of the range under each value of the index's first column,
// null first (nulls sort first in an ascending column), walked a part at a time. The next
// value is the first entry's from one above the last, so each value costs two descents, and
// the values ascend to an end.
class PlannedSeek::Walk {
 public:
  Walk(const jet::Table& table, jet::IndexRange range, bool under_every_leading_value)
      : table_(table.name()), range_(std::move(range)), every_(under_every_leading_value) {
    jet::IndexRange whole;
    whole.index = range_.index;
    cursor_ = table.Seek(every_ ? whole : range_);
    stage_ = every_ ? Stage::kAimUnder : Stage::kEntries;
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
          each(cursor_->Position());
          break;
        case Stage::kNextValue: {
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
            throw jet::DamagedFileError("an index of table \"" + table_ + "\" holds its keys out of order");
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

  jet::IndexCursor& cursor() { return *cursor_; }
  std::unique_ptr<jet::IndexCursor> TakeCursor() { return std::move(cursor_); }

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
};

struct PlannedSeek::State {
  const jet::Table& table;
  IndexSeekPlan plan;
  std::size_t range = 0;  // the one walked now
  // One range: its positions in key order. Ranges in common: the rows every range walked so
  // far names, or for which none says it lies outside.
  std::vector<std::uint64_t> positions;
  RowBits named;
  // The range after the first: its own entries and those outside it, walked by turns.
  std::unique_ptr<Walk> inside;
  std::vector<std::unique_ptr<Walk>> outside;  // in turn
  std::size_t outside_walked = 0;  // of `outside`
  bool outside_told = false;  // whether the entries outside the range can be sought
  bool outside_turn = false;  // the next turn's walk
  RowBits inside_bits;
  RowBits outside_bits;
  std::unique_ptr<jet::IndexCursor> rows;  // reads the rows found
  bool found = false;

  State(const jet::Table& t, const IndexSeekPlan& p) : table(t), plan(p) {}

  void Begin(std::size_t r) {
    range = r;
    const jet::IndexRange& sought = plan.ranges[r];
    inside = std::make_unique<Walk>(table, sought, true);
    outside.clear();
    outside_walked = 0;
    outside_turn = false;
    outside_told = r > 0 && sought.equal.empty();
    inside_bits = RowBits();
    outside_bits = RowBits();
    // The entries outside a range of the second column: below its low and above its high;
    // nulls are in neither, so the rows kept are a superset that the condition decides.
    if (!outside_told) return;
    auto add = [&](std::optional<std::int64_t> low, std::optional<std::int64_t> high) {
      jet::IndexRange part;
      part.index = sought.index;
      part.low = low;
      part.high = high;
      outside.push_back(std::make_unique<Walk>(table, std::move(part), true));
    };
    if (sought.low && *sought.low > INT64_MIN) add(std::nullopt, *sought.low - 1);
    if (sought.high && *sought.high < INT64_MAX) add(*sought.high + 1, std::nullopt);
  }

  // Walks the outside a slice of `budget`; true once every part of it is walked.
  bool WalkOutside(std::size_t& budget) {
    while (outside_walked < outside.size()) {
      if (!outside[outside_walked]->On(budget, [&](std::uint64_t p) { outside_bits.SetWithin(named, p); })) {
        return false;
      }
      ++outside_walked;
    }
    return true;
  }
};

PlannedSeek::PlannedSeek(const jet::Table& table, const IndexSeekPlan& plan)
    : state_(std::make_unique<State>(table, plan)) {
  const bool in_common = plan.kind == IndexSeekPlan::Kind::kInCommonUnderEveryLeadingValue;
  if ((plan.kind != IndexSeekPlan::Kind::kRange && !in_common) || plan.ranges.empty()) {
    throw jet::Error("No index seek is planned");
  }
  if (in_common) {
    state_->Begin(0);
  } else {
    state_->inside = std::make_unique<Walk>(table, plan.ranges[0], false);
  }
}

PlannedSeek::~PlannedSeek() = default;

bool PlannedSeek::Find(std::size_t entries) {
  State& s = *state_;
  if (s.found) return true;
  if (s.plan.kind == IndexSeekPlan::Kind::kRange) {
    if (!s.inside->On(entries, [&](std::uint64_t p) { s.positions.push_back(p); })) return false;
    std::sort(s.positions.begin(), s.positions.end());
    s.rows = s.inside->TakeCursor();
    s.found = true;
    return true;
  }
  while (true) {
    if (s.range == 0) {
      if (!s.inside->On(entries, [&](std::uint64_t p) { s.named.Set(p); })) return false;
    } else {
      // By turns, so that the cheaper side ends first and costs at most twice itself.
      constexpr std::size_t kTurn = 256;
      bool inside_done = false;
      while (true) {
        if (entries == 0) return false;
        std::size_t turn = std::min(entries, kTurn);
        entries -= turn;
        if (!s.outside_turn) {
          if (s.inside->On(turn, [&](std::uint64_t p) { s.inside_bits.SetWithin(s.named, p); })) {
            inside_done = true;
            break;
          }
        } else if (s.WalkOutside(turn)) {
          break;
        }
        s.outside_turn = s.outside_told && !s.outside_turn;
      }
      if (inside_done) {
        s.named.Keep(s.inside_bits);
      } else {
        s.named.Drop(s.outside_bits);
      }
    }
    if (s.range + 1 == s.plan.ranges.size()) break;
    s.Begin(s.range + 1);
  }
  s.positions = s.named.Positions();
  s.rows = s.inside->TakeCursor();
  s.inside.reset();
  s.outside.clear();
  s.found = true;
  return true;
}

std::unique_ptr<jet::RowCursor> PlannedSeek::Rows() {
  State& s = *state_;
  if (!s.found || !s.rows) throw jet::Error("The seek's rows are not found yet");
  return std::make_unique<PositionedRows>(std::move(s.rows), std::move(s.positions));
}

std::unique_ptr<jet::RowCursor> SeekPlannedRows(const jet::Table& table, const IndexSeekPlan& plan) {
  PlannedSeek seek(table, plan);
  while (!seek.Find(static_cast<std::size_t>(-1))) {
  }
  return seek.Rows();
}

}  // namespace db
