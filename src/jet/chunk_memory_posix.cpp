/*
 * Maps the whole range once with no access, then opens and closes parts of it by changing page
 * protection, so the base address never moves.
 */
#include <sys/mman.h>

#include "jet/chunk_memory.h"
#include "jet/errors.h"

namespace jet {

// mmap fails on a length of zero, so a size of 0 becomes 1.
ChunkMemory::ChunkMemory(std::size_t size) : size_(size == 0 ? 1 : size) {
  void* at = ::mmap(nullptr, size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (at == MAP_FAILED) throw IoError("The database file is too large to read");
  base_ = static_cast<std::uint8_t*>(at);
}

ChunkMemory::~ChunkMemory() { ::munmap(base_, size_); }

void ChunkMemory::Commit(std::size_t offset, std::size_t length) {
  // Only the protection changes here; the kernel supplies zeroed pages at first touch.
  if (::mprotect(base_ + offset, length, PROT_READ | PROT_WRITE) != 0) {
    throw IoError("There is not enough memory to read the database file");
  }
}

void ChunkMemory::Decommit(std::size_t offset, std::size_t length) {
  // Dropped first, so that the pages' memory goes back even where the protection stays.
  (void)::madvise(base_ + offset, length, MADV_DONTNEED);
  (void)::mprotect(base_ + offset, length, PROT_NONE);
}

}  // namespace jet
