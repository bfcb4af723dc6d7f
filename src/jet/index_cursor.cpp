#include "jet/index_cursor.h"

#include <algorithm>

#include "jet/errors.h"

namespace jet {

SoughtRows::SoughtRows(std::unique_ptr<RowCursor> rows, std::unique_ptr<IndexSeek> seek,
                       std::shared_ptr<const std::vector<std::uint32_t>> mapped_pages, std::string table)
    : rows_(std::move(rows)), seek_(std::move(seek)), mapped_pages_(std::move(mapped_pages)), table_(std::move(table)) {}

void SoughtRows::ThrowNoRow(std::uint32_t pointer) const {
  throw DamagedFileError("an index of table \"" + table_ + "\" names row " + std::to_string(pointer & 0xFF) +
                         " of page " + std::to_string(pointer >> 8) + ", which is no live row of it");
}

bool SoughtRows::Next() {
  std::uint32_t pointer = 0;
  LeaveRow();
  row_read_ = false;
  if (!seek_->Next(pointer)) {
    position_ = kNoPosition;
    return false;
  }
  // A cursor's positions count the mapped pages. Entries in key order often name rows of
  // one page, or of the page after it, in turn.
  const std::vector<std::uint32_t>& pages = *mapped_pages_;
  const std::uint32_t page = pointer >> 8;
  if (place_ >= pages.size() || pages[place_] != page) {
    if (place_ + 1 < pages.size() && pages[place_ + 1] == page) {
      ++place_;
    } else {
      const auto at = std::lower_bound(pages.begin(), pages.end(), page);
      if (at == pages.end() || *at != page) ThrowNoRow(pointer);
      place_ = static_cast<std::size_t>(at - pages.begin());
    }
  }
  position_ = (static_cast<std::uint64_t>(place_) << 16) | (pointer & 0xFF);
  return true;
}

void SoughtRows::Seek(std::uint64_t position) {
  seek_->row_check().Drop();  // a row of its reader's choice, not an entry's
  try {
    rows_->Seek(position);
  } catch (const FormatError&) {
    throw;  // the row itself is damaged
  } catch (const Error&) {
    const std::vector<std::uint32_t>& pages = *mapped_pages_;
    if ((position >> 16) >= pages.size()) throw;  // no position of this cursor's
    ThrowNoRow(pages[position >> 16] << 8 | static_cast<std::uint32_t>(position & 0xFF));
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
