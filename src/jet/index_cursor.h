// A cursor over the entries of an index seek, each naming a row of the table that is read
// through a cursor of the table that can return to a row, when a value of it is asked for.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "jet/index_seek.h"
#include "jet/row_cursor.h"
#include "jet/usage_map.h"

namespace jet {

class SoughtRows final : public IndexCursor {
 public:
  // `map` names the table's pages in `pages`; a position of `rows` is the page number above
  // the row's number on it.
  SoughtRows(std::unique_ptr<RowCursor> rows, std::unique_ptr<IndexSeek> seek,
             std::shared_ptr<const UsageMap> map, const Pages& pages, std::string table);

  // Throws FormatError for a damaged index: its pages, or an entry naming no row of the
  // table's pages.
  bool Next() override;
  // Read and IsNull throw FormatError for an entry naming no live row, or one that does not
  // hold the entry's key.
  void Read(std::size_t index, Value& out) override {
    ReadRow();
    rows_->Read(index, out);
    seek_->row_check().Saw(index, out);
  }
  bool IsNull(std::size_t index) override {
    ReadRow();
    return rows_->IsNull(index);
  }
  void Seek(std::uint64_t position) override;
  void Aim(const IndexRange& range) override;
  std::optional<std::int64_t> LeadingValue() const override { return seek_->LeadingValue(); }
  std::optional<double> ShareUnderEveryLeadingValue(const IndexRange& range) override {
    return seek_->ShareUnderEveryLeadingValue(range);
  }

 private:
  [[noreturn]] void ThrowNoRow(std::uint32_t pointer) const;
  // The row of the entry, read once, then checked to hold the entry's key: its key columns
  // as they are read, the rest as the cursor leaves it (LeaveRow).
  void ReadRow() {
    if (row_read_) return;
    Seek(position_);
    seek_->ExpectRow();
  }
  void LeaveRow() {
    if (row_read_) seek_->row_check().Finish(*rows_);
  }

  std::unique_ptr<RowCursor> rows_;
  std::unique_ptr<IndexSeek> seek_;
  std::shared_ptr<const UsageMap> map_;
  const Pages& pages_;
  std::string table_;
  std::uint32_t checked_page_ = UsageMap::kEnd;  // the last entry's page, one of the table's
  bool row_read_ = false;
};

}  // namespace jet
