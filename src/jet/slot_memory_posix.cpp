// In huge pages where the system gives them: each page of fresh memory costs a fault the
// first time it is written, and a lookup that reads a few MiB into new slots spent more there
// than on reading (a number alone over the full reference database, whole process: 8.3 ms in
// 4 KiB pages, 5.8 ms in huge ones; the operator prefix 17.8 and 13.8 ms).
#include <sys/mman.h>

#include <cstdint>

#include "jet/errors.h"
#include "jet/slot_memory.h"

namespace jet {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

SlotMemory::SlotMemory(std::size_t size) : block_size_(size + kHugePage) {
  block_ = ::mmap(nullptr, block_size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block_ == MAP_FAILED) throw IoError("There is not enough memory to read the database file");
  const auto at =
      (reinterpret_cast<std::uintptr_t>(block_) + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
  base_ = reinterpret_cast<std::uint8_t*>(at);
#ifdef MADV_HUGEPAGE
  (void)::madvise(base_, size, MADV_HUGEPAGE);  // a hint: small pages where it is not taken
#endif
}

SlotMemory::~SlotMemory() { ::munmap(block_, block_size_); }

}  // namespace jet
