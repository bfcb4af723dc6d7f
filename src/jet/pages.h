// Page access and the rows of data pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "jet/byte_reader.h"
#include "jet/file_source.h"
#include "jet/format.h"
#include "jet/header.h"
#include "jet/slot_memory.h"

namespace jet {

// The page cache: the file's pages as the engine reads them. Pages are read from the source
// in runs (a scan's reads grow as it goes on), decrypted as they are read when the file uses
// page encryption, and kept in slots of memory up to about a limit: as more are read, the
// slots of those not used longest and not held take the new ones, which are read again when
// needed again. Slots are reused rather than given back, as fresh memory costs a fault for
// each of its pages (on a scan of the full reference database, two thirds of its time). A
// file no larger than the limit and kWholeFileUpTo is read whole at the first need.
class Pages {
 public:
  // Keeps what the largest seek of a lookup reads: a number alone over the full reference
  // database reads 6.1 MiB, which a second run reads again under a limit of 4 or 6 MiB and not
  // at all under 7 or 8 (kaldora_bench_lookups reads); within the memory goal.
  static constexpr std::size_t kDefaultLimit = 8 * 1024 * 1024;

  // `source` must outlive the pages; `limit` 0 means kDefaultLimit. Throws FormatError for a
  // file that is not a whole number of pages.
  Pages(const FileSource& source, const Header& header, std::size_t limit = 0);

  std::size_t page_size() const { return page_size_; }
  std::uint32_t count() const { return count_; }
  Version version() const { return version_; }
  bool encrypted() const { return key_ != 0; }
  // Page `number`, read (and decrypted) if it is not in memory. Its bytes stay valid until
  // the next call, and past it while a PageHold covers the page. Throws FormatError for a
  // page beyond the end of the file and IoError when the file cannot be read or has changed.
  const std::uint8_t* Page(std::uint32_t number) const {
    const std::size_t offset = static_cast<std::size_t>(number) * page_size_;
    if (number < count_ && used_[offset / kChunk] != 0) {
      used_[offset / kChunk] = ++clock_;
      return memory_.get() + std::size_t{slot_of_[offset / kChunk]} * kChunk + offset % kChunk;
    }
    return Load(number);
  }

  // Bytes in memory now, the most there were at once, and the longest single read.
  std::size_t resident() const { return resident_chunks_ * kChunk; }
  std::size_t peak_resident() const { return peak_chunks_ * kChunk; }
  std::size_t longest_read() const { return longest_read_chunks_ * kChunk; }

 private:
  friend class PageHold;
  // Pages are kept in chunks of a few; a scan that goes on reads ahead, each read as long as
  // the run already read before it, up to a quarter of the limit: every read may cost a fresh
  // open of the file, which is slow on Windows.
  static constexpr std::size_t kChunk = 16 * 1024;
  static constexpr std::size_t kReadAheadChunks = 256;
  static constexpr std::size_t kWholeFileUpTo = 4 * 1024 * 1024;
  static constexpr std::uint32_t kNoSlot = 0xFFFFFFFF;

  static std::size_t LimitChunks(std::size_t limit);
  // One for each chunk of a file read whole, else one for each chunk of the limit.
  static std::size_t SlotCount(std::size_t size, std::size_t limit);
  const std::uint8_t* Load(std::uint32_t number) const;
  // Reads the chunks [first, end), none of them in memory.
  void Read(std::size_t first, std::size_t end) const;
  // Frees slots of chunks not held, oldest first, so that `wanted` of them are free; false
  // when too many are held.
  bool FreeSlots(std::size_t wanted) const;
  // The first of a run of `count` free slots side by side, or of the longest run there is
  // (into `count`); at least one slot is free. FreeSlot: one, from where the last was found.
  std::uint32_t FreeRun(std::size_t& count) const;
  std::uint32_t FreeSlot() const;
  void Hold(std::uint32_t number) const {
    ++holds_[static_cast<std::size_t>(number) * page_size_ / kChunk];
  }
  void Release(std::uint32_t number) const {
    --holds_[static_cast<std::size_t>(number) * page_size_ / kChunk];
  }

  const FileSource& source_;
  std::size_t page_size_;
  std::uint32_t count_;
  Version version_;
  std::uint32_t key_;
  std::size_t size_;
  std::size_t slots_;
  std::size_t run_chunks_;
  SlotMemory memory_;
  // Per chunk of the file: when it was used last (0 while it is not in memory), how many
  // holds it has, and its slot. Per slot: its chunk, or kNoSlot while free.
  mutable std::vector<std::uint64_t> used_;
  mutable std::vector<std::uint32_t> holds_;
  mutable std::vector<std::uint32_t> slot_of_;
  mutable std::vector<std::uint32_t> chunk_in_;
  mutable std::size_t hint_ = 0;
  mutable std::uint64_t clock_ = 0;
  mutable std::size_t resident_chunks_ = 0;
  mutable std::size_t peak_chunks_ = 0;
  mutable std::size_t longest_read_chunks_ = 0;
};

// Keeps one page of a Pages in memory while it lives: a cursor holds the pages it points into.
class PageHold {
 public:
  PageHold() = default;
  PageHold(const Pages& pages, std::uint32_t number) : pages_(&pages), number_(number) {
    pages.Hold(number);
  }
  ~PageHold() { Drop(); }
  PageHold(PageHold&& o) noexcept : pages_(o.pages_), number_(o.number_) { o.pages_ = nullptr; }
  PageHold& operator=(PageHold&& o) noexcept {
    if (this != &o) {
      Drop();
      pages_ = o.pages_;
      number_ = o.number_;
      o.pages_ = nullptr;
    }
    return *this;
  }
  void Drop() {
    if (pages_ != nullptr) pages_->Release(number_);
    pages_ = nullptr;
  }

 private:
  const Pages* pages_ = nullptr;
  std::uint32_t number_ = 0;
};

using format::kLongValueOwner;
using format::kPageData;
using format::kPageTableDef;
using format::kPageUsageBitmap;
using format::kRowDeleted;
using format::kRowOffsetMask;
using format::kRowOverflow;

struct RowSpan {
  const std::uint8_t* data = nullptr;
  std::size_t length = 0;
  std::uint16_t flags = 0;
};

// Reading the row table of one data page.
class DataPage {
 public:
  DataPage(const Pages& pages, std::uint32_t number);
  std::uint32_t number() const { return number_; }
  std::uint32_t owner() const;
  std::uint16_t row_count() const { return row_count_; }
  // Flags of row `index` (< row_count()).
  std::uint16_t flags(std::uint16_t index) const { return Entry(index) & ~kRowOffsetMask; }
  // Row `index` with its bounds checked; throws FormatError if they are broken.
  // (Inline: a scan asks for every row.)
  RowSpan Row(std::uint16_t index) const {
    if (index >= row_count_) ThrowNoRow(index);
    const std::uint16_t entry = Entry(index);
    std::size_t start = 0;
    std::size_t end = 0;
    if (!Bounds(index, entry, start, end)) ThrowBrokenBounds(index);
    return RowSpan{page_ + start, end - start, static_cast<std::uint16_t>(entry & ~kRowOffsetMask)};
  }

 private:
  std::uint16_t Entry(std::uint16_t index) const {
    return LoadU16(page_ + table_offset_ + 2 * index);
  }
  // Where row `index` (with offset-table entry `entry`) lies: after the offset table, before
  // the row that precedes it in the table (the page's end for the first), and not empty.
  bool Bounds(std::uint16_t index, std::uint16_t entry, std::size_t& start,
              std::size_t& end) const {
    start = entry & kRowOffsetMask;
    end = index == 0 ? page_size_ : (Entry(static_cast<std::uint16_t>(index - 1)) & kRowOffsetMask);
    return start >= table_offset_ + 2 * static_cast<std::size_t>(row_count_) && end <= page_size_ &&
           start < end;
  }
  [[noreturn]] void ThrowNoRow(std::uint16_t index) const;
  [[noreturn]] void ThrowBrokenBounds(std::uint16_t index) const;

  const std::uint8_t* page_;
  std::size_t page_size_;
  std::size_t table_offset_;
  std::uint32_t number_;
  std::uint16_t row_count_;
};

// The row a 4-byte row pointer (row index in bits 0-7, page in bits 8-31) names.
RowSpan RowAtPointer(const Pages& pages, std::uint32_t row_pointer);

}  // namespace jet
