/*
 * Serves file pages out of a fixed set of memory slots and picks rows out of the data pages found
 * there. For a page not in memory, Load chooses a run of chunks; Read makes room with FreeSlots,
 * places the run with FreeRun, then fills and decrypts it. used_, slot_of_ and chunk_in_ must
 * agree: a chunk with a nonzero used_ has a slot, and that slot names the chunk.
 */
#include "jet/pages.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "jet/byte_reader.h"
#include "jet/errors.h"
#include "jet/rc4.h"

namespace jet {

// The initialisers depend on the member order in the class: size_ needs count_, slots_ needs
// size_, and memory_ needs slots_. A 256 KiB limit gives 16 chunks, so reads grow to 4 chunks.
Pages::Pages(const FileSource& source, const Header& header, std::size_t limit)
    : source_(source),
      page_size_(header.page_size),
      count_(static_cast<std::uint32_t>(
          std::min<std::size_t>(source.size() / header.page_size, 0xFFFFFFFFu))),
      version_(header.version),
      key_(header.database_key),
      size_(static_cast<std::size_t>(count_) * page_size_),
      slots_(SlotCount(size_, limit)),
      run_chunks_(std::clamp<std::size_t>(LimitChunks(limit) / 4, 1, kReadAheadChunks)),
      memory_(std::max<std::size_t>(slots_, 1) * kChunk) {
  if (source.size() % page_size_ != 0) {
    throw DamagedFileError("its size (" + std::to_string(source.size()) +
                           " bytes) is not a whole number of " + std::to_string(page_size_) +
                           "-byte pages");
  }
  const std::size_t chunks = (size_ + kChunk - 1) / kChunk;
  used_.assign(chunks, 0);
  holds_.assign(chunks, 0);
  slot_of_.assign(chunks, kNoSlot);
  chunk_in_.assign(slots_, kNoSlot);
}

std::size_t Pages::LimitChunks(std::size_t limit) {
  // A few slots at least: a page stays valid until the next is asked for.
  return std::max<std::size_t>(4, ((limit == 0 ? kDefaultLimit : limit) + kChunk - 1) / kChunk);
}

std::size_t Pages::SlotCount(std::size_t size, std::size_t limit) {
  const std::size_t chunks = (size + kChunk - 1) / kChunk;
  return size <= std::min(kWholeFileUpTo, LimitChunks(limit) * kChunk)
             ? chunks
             : std::min(chunks, LimitChunks(limit));
}

const std::uint8_t* Pages::Load(std::uint32_t number) const {
  if (number >= count_) {
    throw DamagedFileError("page " + std::to_string(number) +
                           " lies beyond the end of the file, which has " + std::to_string(count_) +
                           " pages");
  }
  const std::size_t offset = static_cast<std::size_t>(number) * page_size_;
  const std::size_t chunk = offset / kChunk;
  if (slots_ == used_.size()) {
    // Any lookup reads most of a small file: one read for each run still missing.
    for (std::size_t first = 0; first < used_.size(); ++first) {
      if (used_[first] != 0) continue;
      std::size_t end = first;
      while (end < used_.size() && used_[end] == 0) ++end;
      Read(first, end);
    }
  } else {
    // As many chunks as lie read just before it: a scan's reads grow to run_chunks_.
    std::size_t before = 0;
    while (before < run_chunks_ && before < chunk && used_[chunk - 1 - before] != 0) ++before;
    // With run_chunks_ of 4 or more, a scan from chunk 0 reads chunk 0, then 1, then 2-3, then
    // 4-7. The chunk asked for comes first, so Read may shorten the run and still bring it in.
    const std::size_t last = std::min(used_.size(), chunk + std::max<std::size_t>(before, 1));
    // Stops at a chunk already in memory, which would otherwise get a second slot.
    std::size_t end = chunk + 1;
    while (end < last && used_[end] == 0) ++end;
    Read(chunk, end);
  }
  used_[chunk] = ++clock_;
  return memory_.get() + std::size_t{slot_of_[chunk]} * kChunk + offset % kChunk;
}

void Pages::Read(std::size_t first, std::size_t end) const {
  const std::size_t free = slots_ - resident_chunks_;
  if (free < end - first && !FreeSlots(end - first)) {
    // Slots are held: a shorter run, down to the one chunk asked for.
    end = first + std::max<std::size_t>(1, slots_ - resident_chunks_);
    if (slots_ == resident_chunks_)
      throw IoError("Too many pages of the database file are in use at once");
  }
  // Into free slots side by side: fewer chunks when no run of them is free.
  std::size_t count = end - first;
  std::uint32_t slot = FreeRun(count);
  end = first + count;
  const std::size_t from = first * kChunk;
  const std::size_t to = std::min(size_, end * kChunk);
  // The tables change only after the read: if ReadAt throws, the slots are still free and the
  // chunks still count as missing.
  source_.ReadAt(from, memory_.get() + std::size_t{slot} * kChunk, to - from);
  // Incremented before use, so a chunk in memory never has the 0 that marks an absent one.
  ++clock_;
  for (std::size_t chunk = first; chunk < end; ++chunk) {
    slot_of_[chunk] = slot;
    chunk_in_[slot] = static_cast<std::uint32_t>(chunk);
    used_[chunk] = clock_;
    if (key_ != 0) {
      // Page 0, the header, is not encrypted; each other page has a key of its own.
      std::uint8_t* bytes = memory_.get() + std::size_t{slot} * kChunk;
      for (std::size_t at = chunk * kChunk; at < std::min(to, (chunk + 1) * kChunk);
           at += page_size_) {
        if (at == 0) continue;
        // With 4096-byte pages, at = 20480 is page 5, so its key is key_ ^ 5, passed low byte
        // first; its bytes start 4096 into the slot.
        const auto page_key = key_ ^ static_cast<std::uint32_t>(at / page_size_);
        const std::uint8_t key[4] = {
            static_cast<std::uint8_t>(page_key), static_cast<std::uint8_t>(page_key >> 8),
            static_cast<std::uint8_t>(page_key >> 16), static_cast<std::uint8_t>(page_key >> 24)};
        Rc4Apply(key, sizeof key, bytes + at % kChunk, page_size_);
      }
    }
    ++slot;
  }
  resident_chunks_ += count;
  peak_chunks_ = std::max(peak_chunks_, resident_chunks_);
  longest_read_chunks_ = std::max(longest_read_chunks_, count);
}

bool Pages::FreeSlots(std::size_t wanted) const {
  std::vector<std::uint32_t> unheld;
  for (std::uint32_t chunk : chunk_in_) {
    if (chunk != kNoSlot && holds_[chunk] == 0) unheld.push_back(chunk);
  }
  // A quarter of the slots at least, so that a scan frees slots once a run.
  const std::size_t free = slots_ - resident_chunks_;
  // Tops the free slots up to the larger of wanted and a quarter; the inner min keeps the unsigned
  // subtraction from wrapping. With 16 slots, 1 free and 3 wanted, the target is 4 and up to 3
  // chunks go.
  const std::size_t give = std::min(
      unheld.size(), std::max(wanted, slots_ / 4) - std::min(free, std::max(wanted, slots_ / 4)));
  auto older = [this](std::uint32_t a, std::uint32_t b) { return used_[a] < used_[b]; };
  if (give < unheld.size()) {
    std::nth_element(unheld.begin(), unheld.begin() + static_cast<std::ptrdiff_t>(give),
                     unheld.end(), older);
  }
  for (std::size_t i = 0; i < give; ++i) {
    const std::uint32_t chunk = unheld[i];
    // The slot is cleared first, as slot_of_ is still needed to find it.
    chunk_in_[slot_of_[chunk]] = kNoSlot;
    slot_of_[chunk] = kNoSlot;
    used_[chunk] = 0;
  }
  resident_chunks_ -= give;
  return slots_ - resident_chunks_ >= wanted;
}

std::uint32_t Pages::FreeSlot() const {
  // hint_ stays on the slot found; once that is filled the next search steps past it, wrapping
  // round so that each slot is tried once.
  for (std::size_t tried = 0; tried < slots_; ++tried, hint_ = (hint_ + 1) % slots_) {
    if (chunk_in_[hint_] == kNoSlot) return static_cast<std::uint32_t>(hint_);
  }
  return kNoSlot;
}

std::uint32_t Pages::FreeRun(std::size_t& count) const {
  if (count == 1) return FreeSlot();
  std::size_t longest = 0;
  std::size_t longest_end = 0;
  for (std::size_t slot = 0, length = 0; slot < slots_; ++slot) {
    length = chunk_in_[slot] == kNoSlot ? length + 1 : 0;
    // First fit: with count 3 and only slots 5 to 7 free, this is reached at slot 7 and returns 5.
    if (length == count) return static_cast<std::uint32_t>(slot + 1 - count);
    if (length > longest) {
      longest = length;
      longest_end = slot + 1;
    }
  }
  count = longest;
  return static_cast<std::uint32_t>(longest_end - longest);
}

// page_ points into the cache, so a DataPage is good only until another page is asked for, unless
// a PageHold covers its page.
DataPage::DataPage(const Pages& pages, std::uint32_t number)
    : page_(pages.Page(number)), page_size_(pages.page_size()), number_(number) {
  if (page_[format::kPageType] != kPageData) {
    throw FormatError("Page " + std::to_string(number) + " is not a data page");
  }
  const format::JetFormat& f = pages.version() == Version::kJet3 ? format::kJet3 : format::kJet4;
  table_offset_ = f.data_row_offsets;
  row_count_ = LoadU16(page_ + f.data_row_count);
  // Checked before Entry reads the table, which takes 2 bytes a row.
  if (table_offset_ + 2 * static_cast<std::size_t>(row_count_) > page_size_) {
    throw FormatError("Data page " + std::to_string(number) + " claims more rows than fit in it");
  }
  // Rows are stored from the page's end down, each below the one before: the free space is
  // what lies between the offset table and the last row.
  const std::size_t lowest =
      row_count_ == 0 ? page_size_
                      : Entry(static_cast<std::uint16_t>(row_count_ - 1)) & kRowOffsetMask;
  // The first test keeps the subtraction in the second from wrapping. With the table at 14 and 2
  // rows, the last starting at 4000, the free space must be 3982.
  if (lowest < table_offset_ + 2 * static_cast<std::size_t>(row_count_) ||
      LoadU16(page_ + format::kDataFreeSpace) !=
          lowest - table_offset_ - 2 * static_cast<std::size_t>(row_count_)) {
    throw DamagedFileError("data page " + std::to_string(number) + " counts " +
                           std::to_string(row_count_) +
                           " rows, which its free space does not leave room for");
  }
}

std::uint32_t DataPage::owner() const { return LoadU32(page_ + format::kPageOwner); }

void DataPage::ThrowNoRow(std::uint16_t index) const {
  throw FormatError("Row " + std::to_string(index) + " of page " + std::to_string(number_) +
                    " does not exist");
}

void DataPage::ThrowBrokenBounds(std::uint16_t index) const {
  throw FormatError("Row " + std::to_string(index) + " of page " + std::to_string(number_) +
                    " has broken bounds");
}

// Deleted and overflow flags are not acted on here but passed on in the span, whose bytes live
// only as long as the cached page.
RowSpan RowAtPointer(const Pages& pages, std::uint32_t row_pointer) {
  DataPage page(pages, format::RowPointerPage(row_pointer));
  return page.Row(format::RowPointerRow(row_pointer));
}

}  // namespace jet
