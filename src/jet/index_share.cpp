// How much of an index a range covers, judged without walking its leaves: the pages just
// above the leaves hold each leaf's last key, so their keys sample the index in key order,
// one a leaf. The planning of several seeks takes the range judged the fewest as its base.
#include <algorithm>

#include "jet/errors.h"
#include "jet/index_key.h"
#include "jet/index_seek.h"

namespace jet {
namespace {

// Pages of a level read at most: spread over it, they sample the keys well enough.
constexpr std::size_t kMostPagesSampled = 16;

}  // namespace

std::optional<double> IndexSeek::ShareUnderEveryLeadingValue(const IndexRange& range) {
  if (range.index != index_) throw Error("A seek is aimed at one index");
  if (key_columns_.empty() || !key_columns_[0].integer_type)
    throw Error("The index does not begin with an integer column");
  std::vector<std::uint8_t> low, high;
  if (!AppendBounds(range, 1, low, high)) return 0.0;

  std::vector<IndexPage> level;
  level.push_back(Visit(root_));
  if (level.front().leaf()) return std::nullopt;
  // Down to the pages whose children are leaves, through a spread of each level's pages.
  while (level.front().level() > 1) {
    const std::uint8_t above = level.front().level();
    std::vector<std::uint32_t> children;
    for (const IndexPage& node : level) {
      for (std::size_t i = 0; i < node.size(); ++i) children.push_back(node.Child(i));
      if (node.tail() != 0) children.push_back(node.tail());
    }
    const std::size_t taken = std::min(children.size(), kMostPagesSampled);
    std::vector<IndexPage> below;
    for (std::size_t i = 0; i < taken; ++i) {
      const std::uint32_t child = children[i * children.size() / taken];
      if (child == 0) ThrowDamagedIndex(place_, level.front().number(), "an entry names no child");
      IndexPage page = Visit(child);
      if (page.leaf() || page.level() + 1 != above)
        ThrowDamagedIndex(place_, child, "its level does not fit its parent's");
      below.push_back(std::move(page));
    }
    if (below.empty()) return std::nullopt;
    level = std::move(below);
  }

  const ColumnType first = *key_columns_[0].integer_type;
  std::size_t keys = 0, within = 0;
  for (const IndexPage& node : level) {
    for (std::size_t i = 0; i < node.size(); ++i) {
      const std::span<const std::uint8_t> key = node.Key(i);
      const std::size_t lead = key.empty() ? 0 : IntegerKeyLength(first, key[0]);
      if (lead == 0 || lead > key.size())
        ThrowDamagedIndex(place_, node.number(), "an entry's key is malformed");
      const std::span<const std::uint8_t> rest = key.subspan(lead);
      ++keys;
      if (CompareBytes(rest, low) >= 0 &&
          CompareBytes(rest.first(std::min(rest.size(), high.size())), high) <= 0) {
        ++within;
      }
    }
  }
  if (keys == 0) return std::nullopt;
  return static_cast<double>(within) / static_cast<double>(keys);
}

}  // namespace jet
