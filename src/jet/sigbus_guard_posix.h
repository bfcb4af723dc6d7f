// Keeps a read-only file mapping from ending the process when another program truncates
// the file: a page that lies beyond the file's new end reads as zeros instead of raising
// SIGBUS, and the mapping is marked as damaged. The reader treats the bytes of a file as
// hostile anyway, so zeros are safe to read; the owner checks damaged() and reports the
// change. Faults outside a watched mapping go to the handler that was there before.
#pragma once

#include <atomic>
#include <cstddef>

namespace jet {

class SigbusGuard {
 public:
  // Watches [begin, begin + length). Null when every slot is taken (the caller then reads
  // the file instead of mapping it).
  static SigbusGuard* Watch(const void* begin, std::size_t length);
  // Stops watching; call before unmapping.
  void Release();

  bool damaged() const { return damaged_.load(std::memory_order_acquire); }

 private:
  friend struct SigbusSlots;
  std::atomic<bool> taken_{false};
  std::atomic<const char*> begin_{nullptr};
  std::atomic<const char*> end_{nullptr};
  std::atomic<bool> damaged_{false};
};

}  // namespace jet
