#include "jet/lazy_file_source.h"

#include <algorithm>
#include <new>

namespace jet {

LazyFileSource::LazyFileSource(std::string path, std::size_t size)
    : path_(std::move(path)), size_(size), loaded_((size + kChunk - 1) / kChunk, false) {
  try {
    // Not value-initialised: zeroing a large file's buffer would cost as much as reading it.
    bytes_.reset(new std::uint8_t[size == 0 ? 1 : size]);
  } catch (const std::bad_alloc&) {
    throw IoError("The database file \"" + path_ + "\" is too large to read into memory");
  }
}

void LazyFileSource::CheckUnchanged() const {
  if (Changed()) throw FileChangedError(path_);
}

const std::uint8_t* LazyFileSource::data() const {
  if (size_ != 0) Load(0, size_);
  return bytes_.get();
}

const std::uint8_t* LazyFileSource::Load(std::size_t offset, std::size_t length) const {
  if (offset > size_ || length > size_ - offset) {
    throw FormatError("A read past the end of the database file was asked for");
  }
  if (length == 0) return bytes_.get() + offset;
  const bool whole = size_ <= kWholeFileUpTo;
  const std::size_t last = whole ? loaded_.size() - 1 : (offset + length - 1) / kChunk;
  for (std::size_t chunk = whole ? 0 : offset / kChunk; chunk <= last;) {
    if (loaded_[chunk]) {
      ++chunk;
      continue;
    }
    // One read for the whole run of chunks still missing.
    std::size_t end = chunk;
    while (end <= last && !loaded_[end]) ++end;
    // As many more as lie read just before it: a scan's reads grow to kReadAhead chunks.
    std::size_t before = 0;
    while (before < kReadAhead && before < chunk && loaded_[chunk - 1 - before]) ++before;
    const std::size_t limit = std::min(loaded_.size(), chunk + before);
    while (end < limit && !loaded_[end]) ++end;
    const std::size_t from = chunk * kChunk;
    const std::size_t to = std::min(size_, end * kChunk);
    if (ReadAt(from, bytes_.get() + from, to - from) != to - from) {
      throw IoError("The database file \"" + path_ + "\" became shorter while it was read");
    }
    std::fill(loaded_.begin() + static_cast<std::ptrdiff_t>(chunk),
              loaded_.begin() + static_cast<std::ptrdiff_t>(end), true);
    chunk = end;
  }
  return bytes_.get() + offset;
}

}  // namespace jet
