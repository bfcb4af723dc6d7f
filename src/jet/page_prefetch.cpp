/*
 * Issues one cache hint per 64 bytes of a page where the compiler offers __builtin_prefetch.
 */
#include "jet/page_prefetch.h"

namespace jet {

void PrefetchPage(const std::uint8_t* page, std::size_t size) {
#if defined(__GNUC__)
  for (std::size_t at = 0; at < size; at += 64) __builtin_prefetch(page + at);
#else
  (void)page;
  (void)size;
#endif
}

}  // namespace jet
