// What a seek's walk of an index tree checks against the parents' entries it holds: a leaf
// reached from above ends at the key its parent names and follows the leaf whose last key
// the parent names before it; a leaf without a next link is the tree's last.
#pragma once

#include <cstdint>
#include <span>

#include "jet/index_page.h"
#include "jet/pages.h"

namespace jet {

// `leaf` was reached from the root between the parents' entries `lower` and `upper` (empty:
// the first or last child all the way down). `from_first`: the seek starts at its first
// entry, so that the leaf before it must end at `lower` (read to see). Throws FormatError
// for a leaf that does not fit them.
void CheckLeafInParents(const Pages& pages, std::uint32_t owner, const IndexPlace& place,
                        const IndexPage& leaf, std::span<const std::uint8_t> lower,
                        std::span<const std::uint8_t> upper, bool from_first);

// Throws FormatError unless `leaf`, which names no next page, is the last leaf of the tree
// at `root`.
void CheckLastLeaf(const Pages& pages, std::uint32_t owner, const IndexPlace& place,
                   std::uint32_t root, const IndexPage& leaf);

}  // namespace jet
