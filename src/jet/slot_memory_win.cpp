#include <windows.h>

#include "jet/errors.h"
#include "jet/slot_memory.h"

namespace jet {

// Committed memory is backed only once a page of it is touched.
SlotMemory::SlotMemory(std::size_t size) : block_size_(size) {
  block_ = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (block_ == nullptr) throw IoError("There is not enough memory to read the database file");
  base_ = static_cast<std::uint8_t*>(block_);
}

SlotMemory::~SlotMemory() { VirtualFree(block_, 0, MEM_RELEASE); }

}  // namespace jet
