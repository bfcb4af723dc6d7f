/*
 * Serves a file's bytes from one address range as large as the file, reading chunks of kChunk
 * bytes when Load first needs them. A chunk's entry in used_ is 0 while it is out of memory and
 * otherwise the value of trims_ at its last Load, which lets Trim give back the least recently
 * used ones. Load gives back no chunk that was already in memory, so its pointers stay good until
 * a Trim, and beyond that for ranges under Hold.
 */
#include "jet/lazy_file_source.h"

#include <algorithm>

namespace jet {

// The limit rounds up to whole chunks and is at least one. Members initialize in declaration
// order, so limit_chunks_ must be declared before run_chunks_, and used_ before holds_.
LazyFileSource::LazyFileSource(std::string path, std::size_t size, std::size_t resident_limit)
    : path_(std::move(path)),
      size_(size),
      limit_chunks_(std::max<std::size_t>(1, (resident_limit + kChunk - 1) / kChunk)),
      run_chunks_(std::clamp<std::size_t>(limit_chunks_ / 4, 1, kReadAhead)),
      memory_(size, path_),
      used_((size + kChunk - 1) / kChunk, 0),
      holds_(used_.size(), 0) {}

void LazyFileSource::CheckUnchanged() const {
  if (Changed()) throw FileChangedError(path_);
}

// The caller may use the pointer for the whole file at any later time, so from here on Trim gives
// nothing back.
const std::uint8_t* LazyFileSource::data() const {
  if (size_ != 0) Load(0, size_);
  kept_whole_ = true;
  return memory_.base();
}

void LazyFileSource::Hold(std::size_t offset, std::size_t length) const {
  if (length == 0) return;
  for (std::size_t chunk = offset / kChunk; chunk <= (offset + length - 1) / kChunk; ++chunk) ++holds_[chunk];
}

// Takes the same range as the Hold it ends, since the counts are per chunk and overlapping holds
// add up. The chunks stay in memory until a Trim picks them.
void LazyFileSource::Release(std::size_t offset, std::size_t length) const {
  if (length == 0) return;
  for (std::size_t chunk = offset / kChunk; chunk <= (offset + length - 1) / kChunk; ++chunk) --holds_[chunk];
}

void LazyFileSource::Trim() const {
  if (++trims_ == 0) {
    // After four billion trims the ages start again: what was in memory counts as old.
    for (std::uint32_t& used : used_) used = used != 0 ? 1 : 0;
    // Old chunks now carry 1, so later loads must stamp at least 2 to rank as newer.
    trims_ = 2;
  }
  if (kept_whole_ || resident_chunks_ <= limit_chunks_) return;
  // Down to three quarters of the limit, so that a scan gives chunks back once a run.
  std::vector<std::uint32_t> unheld;
  for (std::size_t chunk = 0; chunk < used_.size(); ++chunk) {
    if (used_[chunk] != 0 && holds_[chunk] == 0) unheld.push_back(static_cast<std::uint32_t>(chunk));
  }
  // With a limit of 100 chunks and 120 in memory, keep is 75 and 45 go, or fewer if holds leave
  // fewer to choose from.
  const std::size_t keep = limit_chunks_ - limit_chunks_ / 4;
  const std::size_t give = std::min(unheld.size(), resident_chunks_ - std::min(resident_chunks_, keep));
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

const std::uint8_t* LazyFileSource::Load(std::size_t offset, std::size_t length) const {
  // Compares by subtraction because offset + length could wrap around.
  if (offset > size_ || length > size_ - offset) {
    throw FormatError("A read past the end of the database file was asked for");
  }
  if (length == 0) return memory_.base() + offset;
  const bool whole = size_ <= std::min(kWholeFileUpTo, limit_chunks_ * kChunk);
  const std::size_t last = whole ? used_.size() - 1 : (offset + length - 1) / kChunk;
  for (std::size_t chunk = whole ? 0 : offset / kChunk; chunk <= last;) {
    if (used_[chunk] != 0) {
      used_[chunk] = trims_;
      ++chunk;
      continue;
    }
    // One read for the whole run of chunks still missing.
    std::size_t end = chunk;
    while (end <= last && used_[end] == 0) ++end;
    // As many more as lie read just before it: a scan's reads grow to run_chunks_.
    std::size_t before = 0;
    while (before < run_chunks_ && before < chunk && used_[chunk - 1 - before] != 0) ++before;
    // With chunks 0 to 3 in memory, a miss at 4 counts four before it and reads 4 to 7; the next,
    // at 8, reads 8 to 15 if run_chunks_ allows.
    const std::size_t limit = std::min(used_.size(), chunk + before);
    while (end < limit && used_[end] == 0) ++end;
    const std::size_t from = chunk * kChunk;
    const std::size_t to = std::min(size_, end * kChunk);
    memory_.Commit(from, to - from);
    try {
      if (ReadAt(from, memory_.base() + from, to - from) != to - from) {
        throw IoError("The database file \"" + path_ + "\" became shorter while it was read");
      }
    } catch (...) {
      memory_.Decommit(from, to - from);
      throw;
    }
    // Stamped only after a full read, so a failed one leaves the chunks marked missing and a later
    // Load tries again.
    std::fill(used_.begin() + static_cast<std::ptrdiff_t>(chunk), used_.begin() + static_cast<std::ptrdiff_t>(end),
              trims_);
    resident_chunks_ += end - chunk;
    peak_chunks_ = std::max(peak_chunks_, resident_chunks_);
    chunk = end;
  }
  return memory_.base() + offset;
}

}  // namespace jet
