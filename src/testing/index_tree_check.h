// For tests: a walk of a whole index tree that asserts what a sound index must be, apart from
// the seek code. Every page of the tree level by level from the root (levels, sibling links,
// each node entry the last entry below it, the last child as tail), the leaves' entries
// strictly ascending, the index's usage map equal to the tree's pages, one entry per live row
// (ignore-nulls indexes: per row with a key column set), and, where every key column is an
// integer, each key the encoding of its row's values.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "jet/database.h"
#include "jet/header.h"
#include "jet/index_key.h"
#include "jet/index_page.h"
#include "jet/pages.h"
#include "jet/table_def.h"
#include "jet/usage_map.h"
#include "testing/test_files.h"

namespace testing_support {
using namespace jet;

// Every table of a file with its definition's page, system tables too.
inline std::vector<std::pair<std::string, std::uint32_t>> TablesOf(Database& db) {
  std::vector<std::pair<std::string, std::uint32_t>> tables;
  auto catalog = db.OpenTable("MSysObjects");
  const auto id = static_cast<std::size_t>(catalog->FindColumn("Id"));
  const auto name = static_cast<std::size_t>(catalog->FindColumn("Name"));
  const auto type = static_cast<std::size_t>(catalog->FindColumn("Type"));
  auto rows = catalog->Rows();
  while (rows->Next()) {
    if ((std::get<std::int64_t>(rows->Get(type)) & 0x7F) != 1) continue;
    tables.emplace_back(
        std::get<std::string>(rows->Get(name)),
        static_cast<std::uint32_t>(std::get<std::int64_t>(rows->Get(id)) & 0xFFFFFF));
  }
  return tables;
}

struct IndexTreeFacts {
  std::size_t levels = 0;
  std::size_t pages = 0;
  std::size_t entries = 0;
  bool keys_checked = false;  // all key columns integers, whose keys we encode
  // The leaf entries in tree order: key bytes, and the key columns' values of the row named.
  std::vector<std::pair<std::vector<std::uint8_t>, std::vector<Value>>> keyed;
};

// Walks real index `index` of table `table` (its definition at `tdef_page`) of the file in
// `source`. Failures are reported through gtest, naming the table and index.
inline IndexTreeFacts CheckIndexTree(const BorrowedSource& source, const std::string& table,
                                     std::uint32_t tdef_page, std::size_t index,
                                     const std::string& password = {}) {
  const Header header = ReadHeader(source.data(), source.size());
  const Pages pages(source, header);
  const TableDef def = ReadTableDef(pages, tdef_page, 1252);
  const RealIndexDef& real = def.real_indexes.at(index);
  const IndexPlace place{table, std::to_string(index)};
  const std::string where = table + " index " + std::to_string(index);
  IndexTreeFacts facts;

  // Level by level: each level's pages are the children of the one above, left to right.
  std::vector<std::vector<std::uint8_t>> leaf_entries;
  std::vector<std::uint32_t> leaf_rows;
  std::set<std::uint32_t> tree_pages;
  std::vector<std::uint32_t> level_pages{real.root_page};
  // For each page of the level, what its parent's entry says its last entry is (empty: tail).
  std::vector<std::vector<std::uint8_t>> expected_last{{}};
  int expected_level = -1;
  while (!level_pages.empty()) {
    ++facts.levels;
    std::vector<std::uint32_t> children;
    std::vector<std::vector<std::uint8_t>> children_last;
    for (std::size_t p = 0; p < level_pages.size(); ++p) {
      const IndexPage page(pages, level_pages[p], def.page, place);
      ++facts.pages;
      EXPECT_TRUE(tree_pages.insert(page.number()).second) << where << ": page twice in the tree";
      if (expected_level < 0) expected_level = page.level();
      EXPECT_EQ(page.level(), expected_level) << where << " page " << page.number();
      EXPECT_EQ(page.prev(), p == 0 ? 0 : level_pages[p - 1]) << where << " page " << page.number();
      EXPECT_EQ(page.next(), p + 1 == level_pages.size() ? 0 : level_pages[p + 1])
          << where << " page " << page.number();
      if (page.leaf() && !expected_last[p].empty() && page.size() > 0) {
        // A node entry copies the last entry below its child (a node's tail inherits it).
        const auto last = page.Sorted(page.size() - 1);
        EXPECT_EQ(std::vector<std::uint8_t>(last.begin(), last.end()), expected_last[p])
            << where << " page " << page.number();
      }
      if (page.leaf()) {
        for (std::size_t i = 0; i < page.size(); ++i) {
          const auto sorted = page.Sorted(i);
          leaf_entries.emplace_back(sorted.begin(), sorted.end());
          leaf_rows.push_back(page.RowPointer(i));
        }
        continue;
      }
      for (std::size_t i = 0; i < page.size(); ++i) {
        children.push_back(page.Child(i));
        const auto sorted = page.Sorted(i);
        children_last.emplace_back(sorted.begin(), sorted.end());
      }
      if (page.tail() != 0) {
        children.push_back(page.tail());
        children_last.emplace_back(expected_last[p]);  // the tail's last is its parent's
      }
    }
    if (!children.empty()) --expected_level;
    level_pages = std::move(children);
    expected_last = std::move(children_last);
    if (facts.levels > 16) {
      ADD_FAILURE() << where << ": deeper than 16 levels";
      break;
    }
  }
  EXPECT_EQ(expected_level, 0) << where << ": the lowest level is not the leaves";
  facts.entries = leaf_entries.size();
  for (std::size_t i = 1; i < leaf_entries.size(); ++i) {
    EXPECT_LT(leaf_entries[i - 1], leaf_entries[i])
        << where << ": entries " << i - 1 << " and " << i;
  }
  const std::vector<std::uint32_t> mapped = ReadUsageMap(pages, real.usage_map);
  EXPECT_EQ(std::set<std::uint32_t>(mapped.begin(), mapped.end()), tree_pages)
      << where << ": usage map";

  // The rows, by row pointer: a cursor's position has the page above the row.
  std::vector<std::size_t> key_columns;
  facts.keys_checked = true;
  for (const IndexColumnDef& c : real.columns) {
    for (std::size_t k = 0; k < def.columns.size(); ++k) {
      if (def.columns[k].number != c.number) continue;
      key_columns.push_back(k);
      if (!IsIntegerType(def.columns[k].type)) facts.keys_checked = false;
    }
  }
  auto db =
      Database::Open(std::make_unique<BorrowedSource>(source.data(), source.size()), password);
  auto t = db->OpenTable(table);
  auto rows = t->Rows();
  std::map<std::uint32_t, std::vector<std::uint8_t>> keys;  // by row pointer
  std::map<std::uint32_t, std::vector<Value>> values;       // by row pointer
  std::size_t left_out = 0;
  while (rows->Next()) {
    const std::uint64_t position = rows->Position();
    const auto pointer = static_cast<std::uint32_t>(((position >> 16) << 8) | (position & 0xFF));
    std::vector<std::uint8_t> key;
    std::vector<Value>& row_values = values[pointer];
    bool all_null = true;
    for (std::size_t c = 0; c < key_columns.size(); ++c) {
      const Value v = rows->Get(key_columns[c]);
      row_values.push_back(v);
      const bool ascending = real.columns[c].ascending;
      if (IsNull(v)) {
        AppendNullKey(ascending, key);
      } else {
        all_null = false;
        if (!facts.keys_checked) continue;
        AppendIntegerKey(def.columns[key_columns[c]].type, std::get<std::int64_t>(v), ascending,
                         key);
      }
    }
    if (all_null && (real.flags & kIndexIgnoreNulls)) {
      ++left_out;
      continue;
    }
    keys[pointer] = key;
  }
  EXPECT_EQ(leaf_entries.size(), keys.size())
      << where << ": entries and rows (" << left_out << " all null left out)";
  std::set<std::uint32_t> named;
  for (std::size_t i = 0; i < leaf_rows.size(); ++i) {
    EXPECT_TRUE(named.insert(leaf_rows[i]).second)
        << where << ": two entries name row " << leaf_rows[i];
    const auto row = keys.find(leaf_rows[i]);
    if (row == keys.end()) {
      ADD_FAILURE() << where << ": entry " << i << " names " << leaf_rows[i] << ", no live row";
      continue;
    }
    const std::vector<std::uint8_t> key(leaf_entries[i].begin(),
                                        leaf_entries[i].end() - kEntryRowPointerSize);
    facts.keyed.emplace_back(key, values[leaf_rows[i]]);
    if (!facts.keys_checked) continue;
    EXPECT_EQ(key, row->second) << where << ": key of entry " << i;
  }
  return facts;
}

}  // namespace testing_support
