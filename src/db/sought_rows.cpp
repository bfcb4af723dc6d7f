#include "db/sought_rows.h"

#include <bit>
#include <optional>
#include <string>
#include <vector>

namespace db {
namespace {

// The positions of the entries under each value of the index's first column, null first
// (nulls sort first in an ascending column): `rest` bounds the columns after it. The next
// value is the first entry's from one above the last, so each value costs two descents, and
// the values ascend to an end.
template <class Each>
void EveryLeadingValue(const std::string& table, jet::IndexCursor& cursor, const jet::IndexRange& rest, Each&& each) {
  auto under = [&](std::optional<std::int64_t> value) {
    jet::IndexRange range = rest;
    range.equal.insert(range.equal.begin(), value);
    cursor.Aim(range);
    while (cursor.Next()) each(cursor.Position());
  };
  under(std::nullopt);
  jet::IndexRange next;  // the first value not below `from`
  next.index = rest.index;
  for (std::int64_t from = INT64_MIN;;) {
    next.low = from;
    cursor.Aim(next);
    if (!cursor.Next()) return;
    const std::optional<std::int64_t> value = cursor.LeadingValue();
    if (!value || *value < from) throw jet::DamagedFileError("an index of table \"" + table + "\" holds its keys out of order");
    under(*value);
    if (*value == INT64_MAX) return;
    from = *value + 1;
  }
}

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

// The rows every range names, under every leading value: a bit for each row slot of the
// table's pages (a position's page place and row number), kept while each range in turn
// names it; read off in table order.
std::unique_ptr<jet::RowCursor> InCommon(const jet::Table& table, const std::vector<jet::IndexRange>& ranges) {
  auto slot_of = [](std::uint64_t position) { return static_cast<std::size_t>((position >> 16) << 8 | (position & 0xFF)); };
  std::vector<std::uint64_t> named;
  std::vector<std::uint64_t> kept;
  std::unique_ptr<jet::IndexCursor> cursor;
  for (std::size_t r = 0; r < ranges.size(); ++r) {
    jet::IndexRange whole;
    whole.index = ranges[r].index;
    cursor = table.Seek(whole);
    kept.assign(named.size(), 0);
    EveryLeadingValue(table.name(), *cursor, ranges[r], [&](std::uint64_t position) {
      const std::size_t slot = slot_of(position);
      const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
      if (r == 0) {
        if (slot / 64 >= named.size()) named.resize(slot / 64 + 1);
        named[slot / 64] |= bit;
      } else if (slot / 64 < named.size()) {
        kept[slot / 64] |= named[slot / 64] & bit;
      }
    });
    if (r > 0) named.swap(kept);
  }
  std::vector<std::uint64_t> positions;
  for (std::size_t w = 0; w < named.size(); ++w) {
    for (std::uint64_t bits = named[w]; bits != 0; bits &= bits - 1) {
      const std::size_t slot = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      positions.push_back((static_cast<std::uint64_t>(slot >> 8) << 16) | (slot & 0xFF));
    }
  }
  return std::make_unique<PositionedRows>(std::move(cursor), std::move(positions));
}

}  // namespace

std::unique_ptr<jet::RowCursor> SeekPlannedRows(const jet::Table& table, const IndexSeekPlan& plan) {
  if (plan.kind == IndexSeekPlan::Kind::kRange) return table.Seek(plan.ranges.at(0));
  if (plan.kind == IndexSeekPlan::Kind::kInCommonUnderEveryLeadingValue && !plan.ranges.empty()) {
    return InCommon(table, plan.ranges);
  }
  throw jet::Error("No index seek is planned");
}

}  // namespace db
