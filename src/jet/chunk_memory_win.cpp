/*
 * Reserves the range once, then commits and decommits parts of it in place, so the base address
 * holds until the destructor.
 */
#include <windows.h>

#include "jet/chunk_memory.h"
#include "jet/errors.h"

namespace jet {

ChunkMemory::ChunkMemory(std::size_t size) : size_(size == 0 ? 1 : size) {
  base_ = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, size_, MEM_RESERVE, PAGE_NOACCESS));
  if (base_ == nullptr) {
    throw IoError("The database file is too large to read");
  }
}

// MEM_RELEASE demands a size of 0 and the reservation's own base address, and frees committed
// pages too.
ChunkMemory::~ChunkMemory() { VirtualFree(base_, 0, MEM_RELEASE); }

void ChunkMemory::Commit(std::size_t offset, std::size_t length) {
  if (VirtualAlloc(base_ + offset, length, MEM_COMMIT, PAGE_READWRITE) == nullptr) {
    throw IoError("There is not enough memory to read the database file");
  }
}

void ChunkMemory::Decommit(std::size_t offset, std::size_t length) {
  VirtualFree(base_ + offset, length, MEM_DECOMMIT);
}

}  // namespace jet
