#include "jet/index_cursor.h"

#include <algorithm>
#include <bit>

#include "jet/errors.h"

namespace jet {

SoughtRows::SoughtRows(std::unique_ptr<RowCursor> rows, std::vector<std::unique_ptr<IndexSeek>> seeks,
                       std::shared_ptr<const UsageMap> map, const Pages& pages, std::string table, bool common)
    : rows_(std::move(rows)),
      seeks_(std::move(seeks)),
      map_(std::move(map)),
      pages_(pages),
      table_(std::move(table)),
      common_order_(common) {
  if (seeks_.empty() || (!common && seeks_.size() > 1)) throw Error("A seek needs one range, or several in common");
}

void SoughtRows::ThrowNoRow(std::uint32_t pointer) const {
  throw DamagedFileError("an index of table \"" + table_ + "\" names row " + std::to_string(pointer & 0xFF) +
                         " of page " + std::to_string(pointer >> 8) + ", which is no live row of it");
}

// The rows every seek names, from their entries alone: a bit for each row slot of the
// file's pages (a row pointer), kept while each seek in turn names it; read off in table
// order.
void SoughtRows::Intersect() {
  intersected_ = true;
  const std::vector<std::uint64_t> table_pages = map_->Bits(pages_);
  const std::size_t words = std::size_t{pages_.count()} * 256 / 64;
  std::vector<std::uint64_t> named(words, ~std::uint64_t{0});
  std::vector<std::uint64_t> kept;
  for (const std::unique_ptr<IndexSeek>& seek : seeks_) {
    kept.assign(words, 0);
    std::uint32_t pointer = 0;
    while (seek->Next(pointer)) {
      const std::uint32_t page = pointer >> 8;
      if (page >= pages_.count() || !((table_pages[page / 64] >> (page % 64)) & 1)) ThrowNoRow(pointer);
      kept[pointer / 64] |= named[pointer / 64] & (std::uint64_t{1} << (pointer % 64));
    }
    named.swap(kept);
  }
  for (std::size_t w = 0; w < words; ++w) {
    for (std::uint64_t bits = named[w]; bits != 0; bits &= bits - 1) {
      const std::size_t slot = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      common_.push_back((static_cast<std::uint64_t>(slot >> 8) << 16) | (slot & 0xFF));
    }
  }
}

bool SoughtRows::Next() {
  std::uint64_t position = 0;
  std::uint32_t pointer = 0;
  if (!common_order_) {
    if (!seeks_[0]->Next(pointer)) return false;
    position = (static_cast<std::uint64_t>(pointer >> 8) << 16) | (pointer & 0xFF);
  } else {
    if (!intersected_) Intersect();
    if (next_common_ == common_.size()) return false;
    position = common_[next_common_++];
    pointer = static_cast<std::uint32_t>(((position >> 16) << 8) | (position & 0xFF));
  }
  try {
    rows_->Seek(position);
  } catch (const FormatError&) {
    throw;  // the row itself is damaged
  } catch (const Error&) {
    ThrowNoRow(pointer);
  }
  return true;
}

}  // namespace jet
