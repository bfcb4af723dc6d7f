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
  Value Get(std::size_t index) override { return rows_->Get(index); }
  void Read(std::size_t index, Value& out) override { rows_->Read(index, out); }
  void ReadPrefix(std::size_t index, std::size_t characters, Value& out) override {
    rows_->ReadPrefix(index, characters, out);
  }
  void Check(std::size_t index) override { rows_->Check(index); }
  void CheckAll(const std::vector<std::size_t>& indexes) override { rows_->CheckAll(indexes); }
  bool IsNull(std::size_t index) override { return rows_->IsNull(index); }
  StoredText ReadStoredText(std::size_t index, const std::uint8_t*& data, std::size_t& length) override {
    return rows_->ReadStoredText(index, data, length);
  }
  bool ReadInteger(std::size_t index, std::int64_t& out) override { return rows_->ReadInteger(index, out); }
  std::uint64_t Position() const override { return rows_->Position(); }
  void Seek(std::uint64_t position) override { rows_->Seek(position); }

 private:
  std::unique_ptr<RowCursor> rows_;
  std::unique_ptr<IndexSeek> seek_;
  std::function<std::uint64_t(std::uint32_t)> position_of_;
  std::string table_;
};

}  // namespace jet
