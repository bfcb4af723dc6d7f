/*
 * Builds the same reserve, commit and decommit steps on VirtualAlloc and VirtualFree, with the
 * range reserved once and its address unchanged until destruction.
 */
#include <windows.h>

#include <string>
#include <utility>

#include "jet/chunk_memory.h"
#include "jet/errors.h"

namespace jet {

ChunkMemory::ChunkMemory(std::size_t size, std::string path)
    : size_(size == 0 ? 1 : size), path_(std::move(path)) {
  base_ = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, size_, MEM_RESERVE, PAGE_NOACCESS));
  if (base_ == nullptr) {
    throw IoError("The database file \"" + path_ + "\" is too large to read");
  }
}

// MEM_RELEASE requires a size of 0 and the address the reservation returned; it frees committed
// pages too.
ChunkMemory::~ChunkMemory() { VirtualFree(base_, 0, MEM_RELEASE); }

void ChunkMemory::Commit(std::size_t offset, std::size_t length) {
  if (VirtualAlloc(base_ + offset, length, MEM_COMMIT, PAGE_READWRITE) == nullptr) {
    throw IoError("There is not enough memory to read the database file \"" + path_ + "\"");
  }
}

void ChunkMemory::Decommit(std::size_t offset, std::size_t length) {
  // MEM_DECOMMIT keeps the addresses reserved, so the same range can be committed again later.
  VirtualFree(base_ + offset, length, MEM_DECOMMIT);
}

}  // namespace jet
