#include "jet/read_ahead.h"

#include <algorithm>

namespace jet {

void ReadAhead(const FileSource& source, std::size_t page_size,
               const std::vector<std::uint32_t>& pages, std::size_t index, std::size_t end) {
  constexpr std::size_t kRunPages = 64;
  if (index % kRunPages != 0 || index >= end) return;
  const std::size_t last = std::min(index + kRunPages, end) - 1;
  // A run spread over the file is left to the faults.
  if (pages[last] < pages[index] || pages[last] - pages[index] >= 2 * kRunPages) return;
  source.WillRead(std::size_t{pages[index]} * page_size,
                  std::size_t{pages[last] - pages[index] + 1} * page_size);
}

}  // namespace jet
