// Address space for a file's bytes, backed by memory only where it is committed: a source
// that keeps part of a large file resident commits the chunks it reads and gives back those
// it lets go. Bytes given back cannot be read until committed again (a read faults), so a
// pointer kept past its release shows at once, not as stale bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace jet {

class ChunkMemory {
 public:
  // Reserves `size` bytes (at least one page) with nothing committed. Throws IoError when
  // the address space cannot be had.
  ChunkMemory(std::size_t size);
  ~ChunkMemory();
  ChunkMemory(const ChunkMemory&) = delete;
  ChunkMemory& operator=(const ChunkMemory&) = delete;

  std::uint8_t* base() const { return base_; }
  // [offset, offset + length) lie within the reserved size, on page boundaries (or run to
  // its end). Commit throws IoError when the system has no memory for them.
  void Commit(std::size_t offset, std::size_t length);
  void Decommit(std::size_t offset, std::size_t length);

 private:
  std::uint8_t* base_ = nullptr;
  std::size_t size_;
};

}  // namespace jet
