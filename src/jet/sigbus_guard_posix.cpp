/*
 * Serves up to 64 watched address ranges from one process-wide SIGBUS handler. Watch installs the
 * handler once and claims a slot in a static table; the handler searches that table for the
 * faulting address and replaces the page there, and Release gives the slot back. The handler can
 * interrupt a thread at any point, so the slots are shared through atomics alone.
 */
#include "jet/sigbus_guard_posix.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>

namespace jet {

struct SigbusSlots {
  static constexpr std::size_t kCount = 64;
  static SigbusGuard slots[kCount];
  static struct sigaction previous;
  static std::size_t page_size;

  static void Install() {
    page_size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = &OnSigbus;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previous);
  }

  // Only async-signal-safe work: atomics and mmap.
  static void OnSigbus(int signal, siginfo_t* info, void* context) {
    const char* at = static_cast<const char*>(info->si_addr);
    for (SigbusGuard& slot : slots) {
      const char* begin = slot.begin_.load(std::memory_order_acquire);
      if (begin == nullptr || at < begin || at >= slot.end_.load(std::memory_order_acquire)) continue;
      // Rounds down to the start of the page, which needs a power-of-two page size: with 4096,
      // address 0x7123 becomes 0x7000.
      void* page = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(at) & ~(page_size - 1));
      if (::mmap(page, page_size, PROT_READ,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
        slot.damaged_.store(true, std::memory_order_release);
        return;  // the access is made again, on zeros
      }
      break;
    }
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
      previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
      previous.sa_handler(signal);
    } else {
      // Not ours: put back what was there; the access faults again and ends the process.
      ::sigaction(SIGBUS, &previous, nullptr);
    }
  }
};

SigbusGuard SigbusSlots::slots[SigbusSlots::kCount];
struct sigaction SigbusSlots::previous {};
std::size_t SigbusSlots::page_size = 4096;

SigbusGuard* SigbusGuard::Watch(const void* begin, std::size_t length) {
  static std::once_flag installed;
  std::call_once(installed, &SigbusSlots::Install);
  for (SigbusGuard& slot : SigbusSlots::slots) {
    bool free = false;
    if (!slot.taken_.compare_exchange_strong(free, true, std::memory_order_acq_rel)) continue;
    slot.damaged_.store(false, std::memory_order_relaxed);
    slot.end_.store(static_cast<const char*>(begin) + length, std::memory_order_release);
    // Stored last: the handler skips a slot whose begin_ is null, so a slot it does consider
    // already has its end_ in place.
    slot.begin_.store(static_cast<const char*>(begin), std::memory_order_release);
    return &slot;
  }
  return nullptr;
}

void SigbusGuard::Release() {
  // Clearing begin_ first hides the slot from the handler; taken_ falls last so that no new Watch
  // fills a slot still being cleared.
  begin_.store(nullptr, std::memory_order_release);
  end_.store(nullptr, std::memory_order_release);
  taken_.store(false, std::memory_order_release);
}

}  // namespace jet
