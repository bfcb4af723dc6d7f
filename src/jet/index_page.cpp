/*
 * Loads one page of an index tree and refuses it unless header, entry ends and entry order agree.
 * The constructor checks the header first, then walks the bit mask that marks where entries end,
 * filling bytes_ and ends_, and last compares neighbouring entries with CompareBytes. The
 * accessors slice those two arrays and check no index, so callers stay below size().
 */
#include "jet/index_page.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "jet/byte_reader.h"
#include "jet/errors.h"

namespace jet {

std::string IndexPlace::Describe(std::uint32_t page) const {
  return "index \"" + index + "\" of table \"" + table + "\", page " + std::to_string(page);
}

void ThrowDamagedIndex(const IndexPlace& place, std::uint32_t page, const std::string& what) {
  throw DamagedFileError(place.Describe(page) + ": " + what);
}

int CompareBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  const std::size_t common = std::min(a.size(), b.size());
  // Eight bytes at a time, as big-endian numbers: a seek compares every entry it passes.
  std::size_t i = 0;
  for (; i + 8 <= common; i += 8) {
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    // Equality does not depend on byte order, so the swap is left to the first eight bytes that
    // differ.
    if (x != y) {
      // A little-endian load puts the first byte lowest: 00 01 and 01 00, zeros following, load as
      // 0x100 and 1, the wrong way round until swapped.
      if constexpr (std::endian::native == std::endian::little) {
        x = __builtin_bswap64(x);
        y = __builtin_bswap64(y);
      }
      return x < y ? -1 : 1;
    }
  }
  for (; i < common; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

IndexPage::IndexPage(const Pages& pages, std::uint32_t number, std::uint32_t owner,
                     const IndexPlace& place)
    : number_(number) {
  const format::JetFormat& f = pages.version() == Version::kJet3 ? format::kJet3 : format::kJet4;
  auto damaged = [&](const std::string& what) { ThrowDamagedIndex(place, number, what); };
  // This has to come before the page is fetched by its number.
  if (number == 0 || number >= pages.count()) damaged("the tree names a page outside the file");
  const std::uint8_t* page = pages.Page(number);
  if (page[format::kPageType] != kPageIndexLeaf && page[format::kPageType] != kPageIndexNode)
    damaged("not an index page");
  leaf_ = page[format::kPageType] == kPageIndexLeaf;
  if (LoadU32(page + f.index_owner) != owner) damaged("the page belongs to another table");
  prev_ = LoadU32(page + f.index_prev);
  next_ = LoadU32(page + f.index_next);
  tail_ = LoadU32(page + f.index_tail);
  level_ = page[f.index_level];
  // Level 0 means a leaf and nothing else does. IndexSeek's descent counts on levels to end.
  if (leaf_ != (level_ == 0)) damaged("its level does not fit its kind");
  if (leaf_ && tail_ != 0) damaged("a leaf names a last child");

  const std::size_t area_start = f.index_mask + f.index_mask_size;
  const std::size_t area_size = pages.page_size() - area_start;
  const std::uint8_t* area = page + area_start;
  const std::size_t prefix =
      f.index_prefix_size == 1 ? page[f.index_prefix] : LoadU16(page + f.index_prefix);
  const std::size_t tail_bytes = kEntryRowPointerSize + (leaf_ ? 0 : kEntryChildSize);
  std::size_t start = 0;
  ends_.reserve(area_size / 16);
  // The mask's set bits, a byte at a time (offset 0 has none).
  for (std::size_t at = 0; at < f.index_mask_size; ++at) {
    // Clearing the lowest set bit each round visits the ends in ascending order: 0x12 in mask byte
    // 2 gives ends 17 and 20.
    for (unsigned bits = page[f.index_mask + at] & (at == 0 ? 0xFEu : 0xFFu); bits != 0;
         bits &= bits - 1) {
      const std::size_t bit = 8 * at + static_cast<std::size_t>(std::countr_zero(bits));
      // An end equal to area_size is allowed: that entry fills the page.
      if (bit > area_size) damaged("an entry runs past the page");
      // Entries after the first are stored without the prefix they share with it.
      const std::size_t restored = ends_.empty() ? 0 : prefix;
      // The first entry is stored whole, so ends_[0] is its length and the most that others can
      // share with it.
      if (restored > 0 && restored > ends_[0])
        damaged("the shared prefix is longer than the first entry");
      // At least one key byte must remain before the pointers. Sorted, Key and RowPointer subtract
      // the pointer sizes unchecked and would wrap around on a shorter entry.
      if (restored + (bit - start) <= tail_bytes) damaged("an entry is too short for its pointers");
      if (prefix > 0) {
        bytes_.insert(bytes_.end(), area, area + restored);
        bytes_.insert(bytes_.end(), area + start, area + bit);
      }
      // Ends count restored bytes: with a prefix of 3 and stored ends 10 and 16, the second entry
      // grows from 6 bytes to 9 and ends_ holds 10 and 19.
      ends_.push_back(prefix > 0 ? bytes_.size() : bit);
      start = bit;
    }
  }
  if (prefix == 0) bytes_.assign(area, area + start);  // stored whole, one after another
  // The row pointer takes part, so equal keys of different rows pass but an exact repeat does not.
  // The binary searches in IndexSeek rely on this order.
  for (std::size_t i = 1; i < ends_.size(); ++i) {
    if (CompareBytes(Sorted(i - 1), Sorted(i)) >= 0) damaged("its entries are out of order");
  }
  // Free space is measured in stored bytes, hence start and not bytes_.size().
  if (LoadU16(page + format::kIndexFreeSpace) != area_size - start)
    damaged("its free space disagrees with its entries");
  // A node without entries is still valid when its tail names a child.
  if (!leaf_ && ends_.empty() && tail_ == 0) damaged("a node without children");
}

// The page number is stored big-endian with the row in the byte after it: page 0x102, row 5 gives
// 0x10205.
std::uint32_t IndexPage::RowPointer(std::size_t i) const {
  const std::span<const std::uint8_t> sorted = Sorted(i);
  const std::uint8_t* p = sorted.data() + sorted.size() - kEntryRowPointerSize;
  return (LoadBigEndian(p, kEntryRowPointerSize - 1) << 8) | p[kEntryRowPointerSize - 1];
}

// Sorted cuts the child off, so it is taken from the whole entry. On a leaf these bytes would
// belong to the row pointer.
std::uint32_t IndexPage::Child(std::size_t i) const {
  const std::span<const std::uint8_t> entry = Entry(i);
  return LoadBigEndian(entry.data() + entry.size() - kEntryChildSize, kEntryChildSize);
}

}  // namespace jet
