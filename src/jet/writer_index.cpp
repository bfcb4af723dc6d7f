/*
 * Gathers index entries in memory and writes them as a tree of pages, built from the leaves up.
 * Entries are appended with Add, ordered once by Sort, then read by rank through Entry, which both
 * DistinctKeys and WriteIndexTree rely on. WriteIndexTree fills the leaves, then builds node
 * levels over them until one page is left, the root. Each level hands the next its page numbers
 * and the last entry under each page.
 */
#include "jet/writer_index.h"

#include <algorithm>
#include <array>

#include "jet/coding.h"
#include "jet/format.h"
#include "jet/writer_pages.h"

namespace jet::writer_detail {
namespace {

namespace f = format;

// Entries start right after the mask, which holds one bit for each offset at which an entry can
// end.
constexpr std::size_t kEntryArea = kFormat.index_mask + kFormat.index_mask_size;
constexpr std::size_t kEntryAreaSize = kPageSize - kEntryArea;  // 3616

// One page's entries, each whole (no shared prefix is left out).
struct PageContent {
  std::vector<std::uint8_t> bytes;
  // Offset just past each entry, counted from the start of `bytes`.
  std::vector<std::size_t> ends;
};

// The content must not exceed kEntryAreaSize, or the free space wraps around and the copy runs off
// the page; the callers split their entries to ensure it.
Page LayOut(std::uint8_t type, std::uint8_t level, std::uint32_t owner, std::uint32_t prev,
            std::uint32_t next, std::uint32_t tail, const PageContent& content) {
  Page page = EmptyPage(type);
  StoreU16(page.data() + f::kIndexFreeSpace,
           static_cast<std::uint32_t>(kEntryAreaSize - content.bytes.size()));
  StoreU32(page.data() + kFormat.index_owner, owner);
  StoreU32(page.data() + kFormat.index_prev, prev);
  StoreU32(page.data() + kFormat.index_next, next);
  StoreU32(page.data() + kFormat.index_tail, tail);
  page[kFormat.index_level] = level;
  for (const std::size_t end : content.ends) {
    // The mask marks where entries end, not where they start: a first entry of 14 bytes sets bit 6
    // of mask byte 1.
    page[kFormat.index_mask + end / 8] |= static_cast<std::uint8_t>(1u << (end % 8));
  }
  std::copy(content.bytes.begin(), content.bytes.end(), page.begin() + kEntryArea);
  return page;
}

// A page of a level being built, and the last entry below it (what its parent's entry copies).
struct Built {
  std::uint32_t page = 0;
  std::vector<std::uint8_t> last;
};

}  // namespace

// The pointer goes in high byte first, so that rows with equal keys sort by page and then by row:
// 0x00012305 is stored as 00 01 23 05. Call Sort again after adding to a sorted list, since order_
// does not cover the new entry.
void IndexEntries::Add(const std::vector<std::uint8_t>& key, std::uint32_t row_pointer) {
  bytes_.insert(bytes_.end(), key.begin(), key.end());
  AppendBigEndian(bytes_, row_pointer >> 8, 3);
  bytes_.push_back(static_cast<std::uint8_t>(row_pointer));
  ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
}

// Takes a rank once sorted, an insertion number before that. The span points into bytes_, so a
// later Add can invalidate it.
std::span<const std::uint8_t> IndexEntries::Entry(std::size_t i) const {
  const std::size_t at = order_.empty() ? i : order_[i];
  const std::size_t begin = at == 0 ? 0 : ends_[at - 1];
  return {bytes_.data() + begin, ends_[at] - begin};
}

void IndexEntries::Sort() {
  // Entry() must read by insertion number while the comparison runs; an order left from an earlier
  // Sort would map the indices twice.
  order_.clear();
  std::vector<std::uint32_t> order(ends_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const auto x = Entry(a);
    const auto y = Entry(b);
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
  });
  order_ = std::move(order);
}

// Compares neighbours without their row pointers, so it needs sorted entries: keys A, A, B give 2,
// but A, B, A would give 3. No entries give 0.
std::uint32_t IndexEntries::DistinctKeys() const {
  std::uint32_t distinct = 0;
  for (std::size_t i = 0; i < size(); ++i) {
    const auto key = Entry(i).first(Entry(i).size() - f::kEntryRowPointerSize);
    if (i == 0) {
      ++distinct;
      continue;
    }
    const auto before = Entry(i - 1).first(Entry(i - 1).size() - f::kEntryRowPointerSize);
    if (!std::equal(key.begin(), key.end(), before.begin(), before.end())) ++distinct;
  }
  return distinct;
}

IndexTree WriteIndexTree(const IndexEntries& entries, std::uint32_t owner,
                         const std::function<std::uint32_t()>& allocate,
                         const std::function<void(std::uint32_t, const std::uint8_t*)>& write) {
  IndexTree tree;
  // Leaves: as many entries each as fit.
  std::vector<PageContent> leaves(1);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto entry = entries.Entry(i);
    // With entries of 14 bytes a leaf takes 258 (3612 bytes); the next would need 3626 of the
    // 3616.
    if (leaves.back().bytes.size() + entry.size() > kEntryAreaSize) leaves.emplace_back();
    PageContent& leaf = leaves.back();
    leaf.bytes.insert(leaf.bytes.end(), entry.begin(), entry.end());
    leaf.ends.push_back(leaf.bytes.size());
  }
  std::vector<Built> level(leaves.size());
  // The whole level is numbered before any of it is written, because each page stores the numbers
  // of both its neighbours.
  for (Built& b : level) tree.pages.push_back(b.page = allocate());
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    // The last entry begins where the one before it ends, or at 0 when there is none before it; an
    // empty leaf yields an empty `last`.
    const std::size_t last_begin =
        leaves[i].ends.size() < 2 ? 0 : leaves[i].ends[leaves[i].ends.size() - 2];
    level[i].last.assign(leaves[i].bytes.begin() + static_cast<std::ptrdiff_t>(last_begin),
                         leaves[i].bytes.end());
    const Page page = LayOut(f::kPageIndexLeaf, 0, owner, i == 0 ? 0 : level[i - 1].page,
                             i + 1 == level.size() ? 0 : level[i + 1].page, 0, leaves[i]);
    write(level[i].page, page.data());
  }

  // Each node level names the pages below: an entry (their last entry and the page) for each
  // child but the last, which is the node's tail.
  for (std::uint8_t height = 1; level.size() > 1; ++height) {
    std::vector<std::vector<std::size_t>> groups(1);
    std::size_t used = 0;
    for (std::size_t i = 0; i < level.size(); ++i) {
      // Every child is charged for an entry, though the last becomes the tail and stores none, so
      // a node cannot overflow. At 18 bytes an entry, a node gets at most 200 children: 199
      // entries and the tail.
      const std::size_t size = level[i].last.size() + f::kEntryChildSize;
      if (groups.back().size() > 0 && used + size > kEntryAreaSize) {
        groups.emplace_back();
        used = 0;
      }
      groups.back().push_back(i);
      used += size;
    }
    // A last node of one child would have no entry: it takes one from the node before.
    if (groups.size() > 1 && groups.back().size() == 1) {
      // The borrowed child goes in front to keep key order: 201 children split as 200 and 1 become
      // 199 and 2.
      groups.back().insert(groups.back().begin(), groups[groups.size() - 2].back());
      groups[groups.size() - 2].pop_back();
    }
    std::vector<Built> above(groups.size());
    for (Built& b : above) tree.pages.push_back(b.page = allocate());
    for (std::size_t g = 0; g < groups.size(); ++g) {
      PageContent content;
      for (std::size_t k = 0; k + 1 < groups[g].size(); ++k) {
        const Built& child = level[groups[g][k]];
        content.bytes.insert(content.bytes.end(), child.last.begin(), child.last.end());
        AppendBigEndian(content.bytes, child.page, f::kEntryChildSize);
        content.ends.push_back(content.bytes.size());
      }
      const Built& tail = level[groups[g].back()];
      // The tail's last entry is the highest in the whole subtree. It is passed up without a child
      // number; the level above appends its own.
      above[g].last = tail.last;
      const Page page = LayOut(f::kPageIndexNode, height, owner, g == 0 ? 0 : above[g - 1].page,
                               g + 1 == groups.size() ? 0 : above[g + 1].page, tail.page, content);
      write(above[g].page, page.data());
    }
    level = std::move(above);
  }
  tree.root = level.front().page;
  return tree;
}

}  // namespace jet::writer_detail
