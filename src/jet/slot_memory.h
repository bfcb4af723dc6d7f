// Memory for the page cache's slots: had at once, backed by the system as it is first
// touched, so that a lookup that reads little holds little.
#pragma once

#include <cstddef>
#include <cstdint>

namespace jet {

class SlotMemory {
 public:
  // Throws IoError when `size` bytes cannot be had.
  explicit SlotMemory(std::size_t size);
  ~SlotMemory();
  SlotMemory(const SlotMemory&) = delete;
  SlotMemory& operator=(const SlotMemory&) = delete;

  std::uint8_t* get() const { return base_; }

 private:
  void* block_ = nullptr;
  std::size_t block_size_ = 0;
  std::uint8_t* base_ = nullptr;
};

}  // namespace jet
