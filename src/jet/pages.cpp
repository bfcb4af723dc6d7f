#include "jet/pages.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "jet/byte_reader.h"
#include "jet/errors.h"
#include "jet/rc4.h"

namespace jet {

Pages::Pages(const FileSource& source, const Header& header, std::size_t limit)
    : source_(source),
      page_size_(header.page_size),
      count_(static_cast<std::uint32_t>(std::min<std::size_t>(source.size() / header.page_size, 0xFFFFFFFFu))),
      version_(header.version),
      key_(header.database_key),
      size_(static_cast<std::size_t>(count_) * page_size_),
      limit_chunks_(std::max<std::size_t>(1, ((limit == 0 ? kDefaultLimit : limit) + kChunk - 1) / kChunk)),
      run_chunks_(std::clamp<std::size_t>(limit_chunks_ / 4, 1, kReadAheadChunks)),
      memory_(size_) {
  if (source.size() % page_size_ != 0) {
    throw DamagedFileError("its size (" + std::to_string(source.size()) + " bytes) is not a whole number of " +
                           std::to_string(page_size_) + "-byte pages");
  }
  used_.assign((size_ + kChunk - 1) / kChunk, 0);
  holds_.assign(used_.size(), 0);
}

const std::uint8_t* Pages::Load(std::uint32_t number) const {
  if (number >= count_) {
    throw DamagedFileError("page " + std::to_string(number) + " lies beyond the end of the file, which has " +
                           std::to_string(count_) + " pages");
  }
  const std::size_t chunk = static_cast<std::size_t>(number) * page_size_ / kChunk;
  if (size_ <= std::min(kWholeFileUpTo, limit_chunks_ * kChunk)) {
    // Any lookup reads most of a small file: one read for each run still missing.
    for (std::size_t first = 0; first < used_.size();) {
      std::size_t end = first;
      while (end < used_.size() && used_[end] == 0) ++end;
      if (end > first) Read(first, end);
      first = end + 1;
    }
  } else {
    // As many chunks as lie read just before it: a scan's reads grow to run_chunks_.
    std::size_t before = 0;
    while (before < run_chunks_ && before < chunk && used_[chunk - 1 - before] != 0) ++before;
    const std::size_t last = std::min(used_.size(), chunk + std::max<std::size_t>(before, 1));
    std::size_t end = chunk + 1;
    while (end < last && used_[end] == 0) ++end;
    Read(chunk, end);
  }
  used_[chunk] = ++clock_;
  return memory_.base() + static_cast<std::size_t>(number) * page_size_;
}

void Pages::Read(std::size_t first_chunk, std::size_t end_chunk) const {
  const std::size_t chunks = end_chunk - first_chunk;
  if (resident_chunks_ + chunks > limit_chunks_) Shrink(chunks);
  const std::size_t from = first_chunk * kChunk;
  const std::size_t to = std::min(size_, end_chunk * kChunk);
  std::uint8_t* into = memory_.base() + from;
  memory_.Commit(from, to - from);
  try {
    source_.ReadAt(from, into, to - from);
  } catch (...) {
    memory_.Decommit(from, to - from);
    throw;
  }
  if (key_ != 0) {
    // Page 0, the header, is not encrypted; each other page has a key of its own.
    for (std::size_t page = std::max<std::size_t>(from / page_size_, 1); page < to / page_size_; ++page) {
      const std::uint32_t page_key = key_ ^ static_cast<std::uint32_t>(page);
      const std::uint8_t key[4] = {static_cast<std::uint8_t>(page_key), static_cast<std::uint8_t>(page_key >> 8),
                                   static_cast<std::uint8_t>(page_key >> 16),
                                   static_cast<std::uint8_t>(page_key >> 24)};
      Rc4Apply(key, sizeof key, memory_.base() + page * page_size_, page_size_);
    }
  }
  ++clock_;
  std::fill(used_.begin() + static_cast<std::ptrdiff_t>(first_chunk),
            used_.begin() + static_cast<std::ptrdiff_t>(end_chunk), clock_);
  resident_chunks_ += chunks;
  peak_chunks_ = std::max(peak_chunks_, resident_chunks_);
  longest_read_chunks_ = std::max(longest_read_chunks_, chunks);
}

void Pages::Shrink(std::size_t incoming) const {
  std::vector<std::uint32_t> unheld;
  for (std::size_t chunk = 0; chunk < used_.size(); ++chunk) {
    if (used_[chunk] != 0 && holds_[chunk] == 0) unheld.push_back(static_cast<std::uint32_t>(chunk));
  }
  const std::size_t keep = limit_chunks_ - limit_chunks_ / 4;
  const std::size_t excess = resident_chunks_ + incoming - std::min(resident_chunks_ + incoming, keep);
  const std::size_t give = std::min(unheld.size(), excess);
  auto older = [this](std::uint32_t a, std::uint32_t b) { return used_[a] < used_[b]; };
  if (give < unheld.size()) {
    std::nth_element(unheld.begin(), unheld.begin() + static_cast<std::ptrdiff_t>(give), unheld.end(), older);
  }
  // In runs: a scan gives back chunks that lie together, one call for each run.
  std::sort(unheld.begin(), unheld.begin() + static_cast<std::ptrdiff_t>(give));
  for (std::size_t i = 0; i < give;) {
    std::size_t end = i + 1;
    while (end < give && unheld[end] == unheld[end - 1] + 1) ++end;
    const std::size_t from = unheld[i] * kChunk;
    memory_.Decommit(from, std::min(size_, (unheld[end - 1] + std::size_t{1}) * kChunk) - from);
    for (; i < end; ++i) used_[unheld[i]] = 0;
  }
  resident_chunks_ -= give;
}

DataPage::DataPage(const Pages& pages, std::uint32_t number)
    : page_(pages.Page(number)), page_size_(pages.page_size()), number_(number) {
  if (page_[0] != kPageData) {
    throw FormatError("Page " + std::to_string(number) + " is not a data page");
  }
  std::size_t count_offset = pages.version() == Version::kJet3 ? 0x08 : 0x0C;
  table_offset_ = count_offset + 2;
  row_count_ = LoadU16(page_ + count_offset);
  if (table_offset_ + 2 * static_cast<std::size_t>(row_count_) > page_size_) {
    throw FormatError("Data page " + std::to_string(number) + " claims more rows than fit in it");
  }
}

std::uint32_t DataPage::owner() const { return LoadU32(page_ + 4); }

void DataPage::ThrowNoRow(std::uint16_t index) const {
  throw FormatError("Row " + std::to_string(index) + " of page " + std::to_string(number_) + " does not exist");
}

void DataPage::ThrowBrokenBounds(std::uint16_t index) const {
  throw FormatError("Row " + std::to_string(index) + " of page " + std::to_string(number_) + " has broken bounds");
}

RowSpan RowAtPointer(const Pages& pages, std::uint32_t row_pointer) {
  DataPage page(pages, row_pointer >> 8);
  return page.Row(static_cast<std::uint16_t>(row_pointer & 0xFF));
}

}  // namespace jet
