// A cursor over the rows an index seek names, in key order, each read through a cursor of
// the table that can return to a row.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "jet/database.h"
#include "jet/index_seek.h"

namespace jet {

class SoughtRows final : public RowCursor {
 public:
  // `position_of` gives the position in `rows` of the row a row pointer names (kNoPosition
  // for a page the table does not map).
  SoughtRows(std::unique_ptr<RowCursor> rows, std::unique_ptr<IndexSeek> seek,
             std::function<std::uint64_t(std::uint32_t)> position_of, std::string table);

  // Throws FormatError for a damaged index: its pages, or an entry naming no live row.
  bool Next() override;
  void Read(std::size_t index, Value& out) override { rows_->Read(index, out); }
  bool IsNull(std::size_t index) override { return rows_->IsNull(index); }
  StoredPrefix::Verdict StartsWith(std::size_t index, const StoredPrefix& prefix) override {
    return rows_->StartsWith(index, prefix);
  }
  std::uint64_t Position() const override { return rows_->Position(); }
  void Seek(std::uint64_t position) override { rows_->Seek(position); }

 private:
  std::unique_ptr<RowCursor> rows_;
  std::unique_ptr<IndexSeek> seek_;
  std::function<std::uint64_t(std::uint32_t)> position_of_;
  std::string table_;
};

}  // namespace jet
