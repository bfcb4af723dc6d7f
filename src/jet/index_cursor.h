// A cursor over the rows index seeks name, each read through a cursor of the table that can
// return to a row: the rows of one seek in key order, or those that every one of several
// seeks names, in table order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "jet/database.h"
#include "jet/index_seek.h"

namespace jet {

class SoughtRows final : public RowCursor {
 public:
  // `mapped_pages` are the pages of the table in order, as `rows` counts them in its
  // positions. With `common`, the rows every seek names, in table order; else those of the
  // one seek.
  SoughtRows(std::unique_ptr<RowCursor> rows, std::vector<std::unique_ptr<IndexSeek>> seeks,
             std::shared_ptr<const std::vector<std::uint32_t>> mapped_pages, std::string table, bool common);

  // Throws FormatError for a damaged index: its pages, or an entry naming no live row.
  bool Next() override;
  void Read(std::size_t index, Value& out) override {
    rows_->Read(index, out);
    if (check_ != nullptr) check_->Saw(index, out);
  }
  bool IsNull(std::size_t index) override { return rows_->IsNull(index); }
  StoredPrefix::Verdict StartsWith(std::size_t index, const StoredPrefix& prefix) override {
    return rows_->StartsWith(index, prefix);
  }
  std::uint64_t Position() const override { return rows_->Position(); }
  void Seek(std::uint64_t position) override {
    if (check_ != nullptr) check_->Drop();
    rows_->Seek(position);
  }

 private:
  [[noreturn]] void ThrowNoRow(std::uint32_t pointer) const;
  // Makes the row at `position`, named by `pointer`, current; FormatError for no live row.
  void SeekNamed(std::uint64_t position, std::uint32_t pointer);
  void CheckNamedRows(IndexSeek& seek, const std::vector<std::uint64_t>& seen);
  void Intersect();

  std::unique_ptr<RowCursor> rows_;
  std::vector<std::unique_ptr<IndexSeek>> seeks_;
  std::shared_ptr<const std::vector<std::uint32_t>> mapped_pages_;
  std::string table_;
  IndexRowCheck* check_ = nullptr;  // of the one seek: its rows' keys, as they are read
  std::vector<std::uint64_t> common_;  // of several seeks: the positions all name, in order
  std::size_t next_common_ = 0;
  bool common_order_;
  bool intersected_ = false;
};

}  // namespace jet
