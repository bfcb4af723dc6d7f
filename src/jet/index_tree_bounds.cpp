#include "jet/index_tree_bounds.h"

#include <algorithm>

namespace jet {
namespace {

bool SameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  return std::ranges::equal(a, b);
}

}  // namespace

void CheckLeafInParents(const Pages& pages, std::uint32_t owner, const IndexPlace& place,
                        const IndexPage& leaf, std::span<const std::uint8_t> lower,
                        std::span<const std::uint8_t> upper, bool from_first) {
  // A node entry copies the last entry below its child; a tail inherits its parent's.
  if (upper.empty() ? leaf.next() != 0
                    : leaf.size() > 0 && !SameBytes(leaf.Sorted(leaf.size() - 1), upper)) {
    ThrowDamagedIndex(place, leaf.number(), "its last entry is not the one its parent names");
  }
  if (lower.empty()) {
    if (leaf.prev() != 0)
      ThrowDamagedIndex(place, leaf.number(), "the first leaf names a page before it");
    return;
  }
  if (!from_first) return;
  // Entries between the parent's entry before and this leaf's first would be passed over.
  if (leaf.prev() == 0)
    ThrowDamagedIndex(place, leaf.number(), "a leaf after the first names no page before it");
  const IndexPage before(pages, leaf.prev(), owner, place);
  if (!before.leaf() || before.next() != leaf.number() || before.size() == 0 ||
      !SameBytes(before.Sorted(before.size() - 1), lower)) {
    ThrowDamagedIndex(place, leaf.number(),
                      "the leaf before it does not end where its parent's entry says");
  }
}

void CheckLastLeaf(const Pages& pages, std::uint32_t owner, const IndexPlace& place,
                   std::uint32_t root, const IndexPage& leaf) {
  std::uint32_t number = root;
  // Each step goes a level down (IndexSeek's descent checked the levels on its way).
  for (int depth = 0; depth < 64 && number != leaf.number(); ++depth) {
    const IndexPage page(pages, number, owner, place);
    if (page.leaf()) break;
    number = page.tail() != 0 ? page.tail() : page.Child(page.size() - 1);
  }
  if (number != leaf.number())
    ThrowDamagedIndex(place, leaf.number(), "a leaf before the last names no next page");
}

}  // namespace jet
