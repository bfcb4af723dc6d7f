// Per-row slots of a result, made a block of rows at a time where a row first needs one: a
// long result of which only the rows shown are decoded keeps no pointer for every row.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace db {

template <typename T>
class RowSlots {
 public:
  // The slot of `row`, or nullptr where no row of its block has one yet.
  T* Find(std::size_t row) const {
    const std::size_t block = row / kBlock;
    return block < blocks_.size() && blocks_[block] ? &blocks_[block][row % kBlock] : nullptr;
  }
  T& operator[](std::size_t row) {
    const std::size_t block = row / kBlock;
    if (block >= blocks_.size()) blocks_.resize(block + 1);
    if (!blocks_[block]) blocks_[block] = std::make_unique<T[]>(kBlock);
    return blocks_[block][row % kBlock];
  }

 private:
  static constexpr std::size_t kBlock = 1024;
  std::vector<std::unique_ptr<T[]>> blocks_;
};

}  // namespace db
