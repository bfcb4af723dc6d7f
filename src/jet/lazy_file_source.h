// A database file read in chunks as its bytes are needed, into address space of the file's
// size of which only the chunks read hold memory. Of a file larger than its limit the
// source keeps about that much resident: as cursors move on (FileSource::Trim), the chunks
// not used longest and not held are given back, and read again when needed again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jet/chunk_memory.h"
#include "jet/database.h"

namespace jet {

class LazyFileSource : public FileSource {
 public:
  // A scan's read-ahead and what it read just before; a lookup's catalog, table definition
  // and index pages fit beside them.
  static constexpr std::size_t kDefaultResident = 4 * 1024 * 1024;

  // Reads the whole file and keeps it from then on.
  const std::uint8_t* data() const override;
  std::size_t size() const override { return size_; }
  void CheckUnchanged() const override;
  const std::uint8_t* Range(std::size_t offset, std::size_t length) const override {
    const std::size_t first = offset / kChunk;
    if (length != 0 && first == (offset + length - 1) / kChunk && used_[first] != 0) {
      used_[first] = trims_;
      return memory_.base() + offset;
    }
    return Load(offset, length);
  }
  void Hold(std::size_t offset, std::size_t length) const override;
  void Release(std::size_t offset, std::size_t length) const override;
  void Trim() const override;

  // Bytes in memory now, and the most there were at once.
  std::size_t resident() const { return resident_chunks_ * kChunk; }
  std::size_t peak_resident() const { return peak_chunks_ * kChunk; }
  // The most a read reaches beyond what it was asked for.
  std::size_t read_ahead() const { return run_chunks_ * kChunk; }

 protected:
  // Small pieces for the few pages a lookup needs; a scan that goes on reads ahead, each
  // read as long as the run already read before it, up to a quarter of the limit: every
  // read may cost a fresh open of the file, which is slow on Windows.
  static constexpr std::size_t kChunk = 16 * 1024;
  static constexpr std::size_t kReadAhead = 256;
  // A file up to this size (and the limit) is read whole at the first need: any lookup
  // scans most of it.
  static constexpr std::size_t kWholeFileUpTo = 4 * 1024 * 1024;

  // `path` is for error texts; `resident_limit` is rounded up to whole chunks. Throws
  // IoError when the address space cannot be had.
  LazyFileSource(std::string path, std::size_t size, std::size_t resident_limit);
  // Reads `length` bytes at `offset` into `into` from the file as it was when opened;
  // returns how many it read (fewer only at the end). Throws IoError when it cannot read,
  // or when the file has changed since it was opened.
  virtual std::size_t ReadAt(std::uint64_t offset, std::uint8_t* into, std::size_t length) const = 0;
  const std::string& path() const { return path_; }

 private:
  const std::uint8_t* Load(std::size_t offset, std::size_t length) const;

  std::string path_;
  std::size_t size_;
  std::size_t limit_chunks_;
  std::size_t run_chunks_;
  mutable ChunkMemory memory_;
  // Per chunk: the count of trims at its last use, 0 while it is not in memory; and how
  // many holds it has.
  mutable std::vector<std::uint32_t> used_;
  mutable std::vector<std::uint32_t> holds_;
  mutable std::uint32_t trims_ = 1;
  mutable std::size_t resident_chunks_ = 0;
  mutable std::size_t peak_chunks_ = 0;
  mutable bool kept_whole_ = false;
};

// The file at `path` (UTF-8) read through a LazyFileSource that keeps about
// `resident_limit` bytes of it in memory: what OpenFileSource gives on Windows. Throws
// IoError as OpenFileSource does.
std::unique_ptr<LazyFileSource> OpenLazyFileSource(const std::string& path,
                                                   std::size_t resident_limit = LazyFileSource::kDefaultResident);

}  // namespace jet
