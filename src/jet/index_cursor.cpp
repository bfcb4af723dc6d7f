#include "jet/index_cursor.h"

#include <algorithm>

#include "jet/errors.h"

namespace jet {

SoughtRows::SoughtRows(std::unique_ptr<RowCursor> rows, std::unique_ptr<IndexSeek> seek,
                       std::shared_ptr<const UsageMap> map, const Pages& pages, std::string table)
    : rows_(std::move(rows)),
      seek_(std::move(seek)),
      map_(std::move(map)),
      pages_(pages),
      table_(std::move(table)) {}

void SoughtRows::ThrowNoRow(std::uint32_t pointer) const {
  throw DamagedFileError("an index of table \"" + table_ + "\" names row " +
                         std::to_string(pointer & 0xFF) + " of page " +
                         std::to_string(pointer >> 8) + ", which is no live row of it");
}

bool SoughtRows::Next() {
  std::uint32_t pointer = 0;
  LeaveRow();
  row_read_ = false;
  if (!seek_->Next(pointer)) {
    position_ = kNoPosition;
    return false;
  }
  // Entries in key order often name rows of one page in turn.
  const std::uint32_t page = pointer >> 8;
  if (page != checked_page_) {
    if (!map_->Contains(pages_, page)) ThrowNoRow(pointer);
    checked_page_ = page;
  }
  position_ = (static_cast<std::uint64_t>(page) << 16) | (pointer & 0xFF);
  return true;
}

void SoughtRows::Seek(std::uint64_t position) {
  seek_->row_check().Drop();  // a row of its reader's choice, not an entry's
  try {
    rows_->Seek(position);
  } catch (const FormatError&) {
    throw;  // the row itself is damaged
  } catch (const Error&) {
    if ((position >> 16) >= pages_.count()) throw;  // no position of this cursor's
    ThrowNoRow(static_cast<std::uint32_t>((position >> 16) << 8 | (position & 0xFF)));
  }
  position_ = position;
  row_read_ = true;
}

void SoughtRows::Aim(const IndexRange& range) {
  LeaveRow();
  seek_->Aim(range);
  position_ = kNoPosition;
  row_read_ = false;
}

}  // namespace jet
