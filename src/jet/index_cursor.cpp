#include "jet/index_cursor.h"

#include "jet/errors.h"

namespace jet {

SoughtRows::SoughtRows(std::unique_ptr<RowCursor> rows, std::unique_ptr<IndexSeek> seek,
                       std::function<std::uint64_t(std::uint32_t)> position_of, std::string table)
    : rows_(std::move(rows)), seek_(std::move(seek)), position_of_(std::move(position_of)), table_(std::move(table)) {}

bool SoughtRows::Next() {
  std::uint32_t pointer = 0;
  if (!seek_->Next(pointer)) return false;
  const std::uint64_t position = position_of_(pointer);
  try {
    if (position == kNoPosition) throw Error("no such page");
    rows_->Seek(position);
  } catch (const FormatError&) {
    throw;  // the row itself is damaged
  } catch (const Error&) {
    throw DamagedFileError("an index of table \"" + table_ + "\" names row " + std::to_string(pointer & 0xFF) +
                           " of page " + std::to_string(pointer >> 8) + ", which is no live row of it");
  }
  return true;
}

}  // namespace jet
