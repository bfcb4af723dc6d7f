#include "jet/index_cursor.h"

#include <algorithm>
#include <bit>

#include "jet/errors.h"

namespace jet {

SoughtRows::SoughtRows(std::unique_ptr<RowCursor> rows, std::vector<std::unique_ptr<IndexSeek>> seeks,
                       std::shared_ptr<const std::vector<std::uint32_t>> mapped_pages, std::string table, bool common)
    : rows_(std::move(rows)),
      seeks_(std::move(seeks)),
      mapped_pages_(std::move(mapped_pages)),
      table_(std::move(table)),
      common_order_(common) {
  if (seeks_.empty() || (!common && seeks_.size() > 1)) throw Error("A seek needs one range, or several in common");
  if (!common) check_ = &seeks_[0]->row_check();
}

void SoughtRows::ThrowNoRow(std::uint32_t pointer) const {
  throw DamagedFileError("an index of table \"" + table_ + "\" names row " + std::to_string(pointer & 0xFF) +
                         " of page " + std::to_string(pointer >> 8) + ", which is no live row of it");
}

// The rows every seek names, from their entries alone: a bit for each row slot of the
// table's pages, kept while each seek in turn names it; read off in table order.
void SoughtRows::Intersect() {
  intersected_ = true;
  const std::vector<std::uint32_t>& mapped = *mapped_pages_;
  std::vector<std::uint32_t> index_of(mapped.empty() ? 0 : mapped.back() + 1, UINT32_MAX);
  for (std::size_t i = 0; i < mapped.size(); ++i) index_of[mapped[i]] = static_cast<std::uint32_t>(i);
  const std::size_t words = mapped.size() * 256 / 64;
  std::vector<std::uint64_t> named(words, ~std::uint64_t{0});
  std::vector<std::uint64_t> kept;
  std::vector<std::uint64_t> seen;  // by the seek: a row named twice is a damaged index
  for (const std::unique_ptr<IndexSeek>& seek : seeks_) {
    kept.assign(words, 0);
    seen.assign(words, 0);
    std::uint32_t pointer = 0;
    while (seek->Next(pointer)) {
      const std::uint32_t page = pointer >> 8;
      if (page >= index_of.size() || index_of[page] == UINT32_MAX) ThrowNoRow(pointer);
      const std::size_t slot = (std::size_t{index_of[page]} << 8) | (pointer & 0xFF);
      const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
      if (seen[slot / 64] & bit) seek->ThrowNamedTwice(pointer);
      seen[slot / 64] |= bit;
      kept[slot / 64] |= named[slot / 64] & bit;
    }
    CheckNamedRows(*seek, seen);
    named.swap(kept);
  }
  for (std::size_t w = 0; w < words; ++w) {
    for (std::uint64_t bits = named[w]; bits != 0; bits &= bits - 1) {
      const std::size_t slot = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      common_.push_back((static_cast<std::uint64_t>(slot >> 8) << 16) | (slot & 0xFF));
    }
  }
}

// Each row a seek of several names is read, in table order, and checked to lie in its range:
// an entry naming another row names one outside it, or one its own entry names too.
void SoughtRows::CheckNamedRows(IndexSeek& seek, const std::vector<std::uint64_t>& seen) {
  const std::vector<std::uint32_t>& mapped = *mapped_pages_;
  for (std::size_t w = 0; w < seen.size(); ++w) {
    for (std::uint64_t bits = seen[w]; bits != 0; bits &= bits - 1) {
      const std::size_t slot = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      const std::uint32_t pointer = mapped[slot >> 8] << 8 | static_cast<std::uint32_t>(slot & 0xFF);
      SeekNamed((static_cast<std::uint64_t>(slot >> 8) << 16) | (slot & 0xFF), pointer);
      seek.CheckRowInRange(*rows_, pointer);
    }
  }
}

void SoughtRows::SeekNamed(std::uint64_t position, std::uint32_t pointer) {
  try {
    rows_->Seek(position);
  } catch (const FormatError&) {
    throw;  // the row itself is damaged
  } catch (const Error&) {
    ThrowNoRow(pointer);
  }
}

bool SoughtRows::Next() {
  std::uint64_t position = 0;
  std::uint32_t pointer = 0;
  if (check_ != nullptr) check_->Finish(*rows_);  // the row it leaves
  if (!common_order_) {
    if (!seeks_[0]->Next(pointer)) return false;
    // A cursor's positions count the mapped pages.
    const std::vector<std::uint32_t>& pages = *mapped_pages_;
    const auto at = std::lower_bound(pages.begin(), pages.end(), pointer >> 8);
    if (at == pages.end() || *at != pointer >> 8) ThrowNoRow(pointer);
    position = (static_cast<std::uint64_t>(at - pages.begin()) << 16) | (pointer & 0xFF);
  } else {
    if (!intersected_) Intersect();
    if (next_common_ == common_.size()) return false;
    position = common_[next_common_++];
    pointer = (*mapped_pages_)[position >> 16] << 8 | static_cast<std::uint32_t>(position & 0xFF);
  }
  SeekNamed(position, pointer);
  if (check_ != nullptr) seeks_[0]->ExpectRow();  // the rows in common: checked in Intersect
  return true;
}

}  // namespace jet
