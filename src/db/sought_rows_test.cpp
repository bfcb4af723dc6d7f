// A number alone, sought under every code through two indexes whose row positions are
// intersected without reading the rows: an index entry that names the wrong row is reported,
// never read as fewer rows.
#include "db/sought_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>

#include "db/query.h"
#include "jet/catalog_format.h"
#include "jet/format.h"
#include "jet/header.h"
#include "jet/index_page.h"
#include "jet/pages.h"
#include "jet/table_def.h"
#include "jet/writer.h"
#include "testing/mdbtools.h"
#include "testing/test_files.h"
#include "testing/written_database.h"

namespace db {
namespace {

using jet::ColumnType;
using jet::Value;
namespace format = jet::format;
constexpr const format::JetFormat& kJet4 = format::kJet4;
constexpr std::size_t kPage = 4096;

constexpr std::int64_t kCodes = 100;     // 900 to 999
constexpr std::int64_t kRanges = 50;     // under each code, one after another
constexpr std::int64_t kWidth = 200000;  // of each range: the codes' ranges cover 0-9999999

// Ranges as the registry has them, indexed as Table2 is: (Code, Lo) and (Code, Hi).
std::vector<std::uint8_t> WriteRanges() {
  const std::filesystem::path path = testing_support::TempTestPath("sought-ranges.mdb");
  {
    jet::DatabaseWriter writer(path.string());
    writer.BeginTable("T",
                      {{"Id", ColumnType::kLongInteger},
                       {"Code", ColumnType::kInteger},
                       {"Lo", ColumnType::kLongInteger},
                       {"Hi", ColumnType::kLongInteger}},
                      {{"CodeLo", {"Code", "Lo"}}, {"CodeHi", {"Code", "Hi"}}});
    for (std::int64_t i = 0; i < kCodes * kRanges; ++i) {
      const std::int64_t lo = i % kRanges * kWidth;
      writer.AddRow({i, 900 + i / kRanges, lo, lo + kWidth - 1});
    }
    writer.Finish();
  }
  return testing_support::TakeBytes(path);
}

// The Ids a number alone finds (with `code`, a number under a code), through the seek or
// (`scan`, with conditions no index serves) through every row.
std::vector<std::int64_t> Ids(const std::vector<std::uint8_t>& bytes, std::int64_t n, bool scan,
                              std::optional<std::int64_t> code = std::nullopt) {
  auto database = jet::Database::Open(jet::MemorySource(bytes));
  Query q;
  // Within an OR, a column bounds no index.
  auto bound = [&](const std::string& condition) {
    return scan ? "(" + condition + " OR Id < 0)" : condition;
  };
  const std::string number = std::to_string(n);
  q.SetText({"SELECT Id FROM T WHERE " + bound("Lo <= " + number) + " AND Hi >= " + number +
             (code ? " AND " + bound("Code = " + std::to_string(*code)) : "")});
  // In small steps, so that the index with fewer entries in its range names the rows.
  q.OpenFirst(*database, 1, 4);
  while (q.FetchMore(4)) {
  }
  std::vector<std::int64_t> ids;
  for (std::size_t r = 0; r < q.record_count(); ++r)
    ids.push_back(std::get<std::int64_t>(q.value(r, 0)));
  return ids;
}

// An entry of an index page, whole (key, row pointer and a node's child).
struct Entry {
  std::uint32_t page;
  std::size_t at;  // on the leaf
  std::vector<std::uint8_t> bytes;
  // The last four bytes, big-endian: a leaf's row pointer (the page above the row number), a
  // node's child.
  std::uint32_t pointer() const {
    std::uint32_t p = 0;
    for (std::size_t i = bytes.size() - 4; i < bytes.size(); ++i) p = p << 8 | bytes[i];
    return p;
  }
};

// The index's leaf entries in key order, each leaf's whole, and each row's place in the file;
// the root's entries, the root being the leaves' parent.
struct Tree {
  std::uint32_t owner = 0;  // the table definition's page
  std::vector<Entry> root;
  std::uint32_t root_page = 0;
  std::vector<std::vector<Entry>> leaves;
  std::map<std::uint32_t, std::pair<std::size_t, std::size_t>> of_row;  // pointer -> leaf, at
};

std::uint32_t TableDefPage(const std::vector<std::uint8_t>& bytes) {
  auto database = jet::Database::Open(jet::MemorySource(bytes));
  auto catalog = database->OpenTable("MSysObjects");
  const auto name = static_cast<std::size_t>(catalog->FindColumn("Name"));
  const auto id = static_cast<std::size_t>(catalog->FindColumn("Id"));
  for (auto rows = catalog->Rows(); rows->Next();) {
    if (rows->Get(name) == Value{"T"})
      return static_cast<std::uint32_t>(std::get<std::int64_t>(rows->Get(id))) &
             jet::kObjectIdPageMask;
  }
  ADD_FAILURE() << "no table T";
  return 0;
}

Tree ReadTree(const std::vector<std::uint8_t>& bytes, std::size_t index) {
  const testing_support::BorrowedSource source(bytes.data(), bytes.size());
  const jet::Pages pages(source, jet::ReadHeader(bytes.data(), bytes.size()));
  const std::uint32_t owner = TableDefPage(bytes);
  const jet::TableDef def = jet::ReadTableDef(pages, owner, 1252);
  const jet::IndexPlace place{"T", "index"};
  Tree tree;
  tree.owner = owner;
  tree.root_page = def.real_indexes.at(index).root_page;
  const jet::IndexPage root(pages, tree.root_page, owner, place);
  EXPECT_EQ(root.level(), 1);
  for (std::size_t i = 0; i < root.size(); ++i)
    tree.root.push_back({tree.root_page, i, {root.Entry(i).begin(), root.Entry(i).end()}});
  std::uint32_t number = root.size() > 0 ? root.Child(0) : root.tail();
  for (; number != 0;) {
    const jet::IndexPage page(pages, number, owner, place);
    std::vector<Entry>& leaf = tree.leaves.emplace_back();
    for (std::size_t i = 0; i < page.size(); ++i) {
      leaf.push_back({number, i, {page.Entry(i).begin(), page.Entry(i).end()}});
      tree.of_row[leaf.back().pointer()] = {tree.leaves.size() - 1, i};
    }
    number = page.next();
  }
  return tree;
}

// Page `entries[0].page` of `file` rewritten to hold `entries`, each stored whole.
void WritePage(std::vector<std::uint8_t>& file, const std::vector<Entry>& entries) {
  std::uint8_t* page = file.data() + std::size_t{entries.at(0).page} * kPage;
  std::memset(page + kJet4.index_prefix, 0, kJet4.index_prefix_size);
  std::memset(page + kJet4.index_mask, 0, kPage - kJet4.index_mask);
  const std::size_t first = kJet4.index_mask + kJet4.index_mask_size;
  std::size_t at = 0;
  for (const Entry& e : entries) {
    std::memcpy(page + first + at, e.bytes.data(), e.bytes.size());
    at += e.bytes.size();
    page[kJet4.index_mask + at / 8] |= static_cast<std::uint8_t>(1u << (at % 8));
  }
  const auto free = static_cast<std::uint16_t>(kPage - first - at);
  std::memcpy(page + format::kIndexFreeSpace, &free, 2);
}

void SetPointer(Entry& e, std::uint32_t pointer) {
  for (std::size_t i = 0; i < 4; ++i)
    e.bytes[e.bytes.size() - 1 - i] = static_cast<std::uint8_t>(pointer >> (8 * i));
}

// Each row's pointer (page above, row number in bits 0-7), by Id.
std::map<std::int64_t, std::uint32_t> PointersById(const std::vector<std::uint8_t>& bytes) {
  auto database = jet::Database::Open(jet::MemorySource(bytes));
  auto table = database->OpenTable("T");
  std::map<std::int64_t, std::uint32_t> pointers;
  for (auto rows = table->Rows(); rows->Next();) {
    const std::uint64_t p = rows->Position();
    pointers[std::get<std::int64_t>(rows->Get(0))] =
        format::RowPointer(static_cast<std::uint32_t>(p >> 16), p & 0xFF);
  }
  return pointers;
}

// A damage to one index's leaf around the entry naming a row of the answer (`row`): `outer`
// is the entry next to it whose key lies outside the range sought (the next under CodeLo,
// whose range is bounded from above, the one before under CodeHi); `far` names a row of
// another code, outside the answer or (`far_in_answer`) in it.
struct Damage {
  const char* what;
  std::function<void(std::vector<Entry>& leaf, std::size_t row, std::size_t outer,
                     std::uint32_t far)>
      apply;
  bool far_in_answer = false;
};

// A damage to an index's tree around leaf `leaf` of `tree`; `other` is the other index's.
struct TreeDamage {
  const char* what;
  std::function<void(std::vector<std::uint8_t>& file, const Tree& tree, const Tree& other,
                     std::size_t leaf)>
      apply;
};

// How the copies of one kind fared.
struct Tally {
  std::size_t copies = 0, exact = 0, reported = 0;
};

// Each kind made on either index around the answer's row under three codes, for a number low,
// middle and high in the ranges (which index names the rows changes with it): every copy
// answers as a scan of it does, or is reported, alone and under the row's code; the number
// alone reports each kind on each index somewhere.
TEST(PlannedSeek, AnEntryNamingAWrongRowIsReported) {
  const std::vector<std::uint8_t> sound = WriteRanges();
  const std::vector<Damage> damages{
      {"the row's entry and its neighbour's swap their row pointers",
       [](std::vector<Entry>& leaf, std::size_t row, std::size_t outer, std::uint32_t) {
         const std::uint32_t p = leaf[row].pointer();
         SetPointer(leaf[row], leaf[outer].pointer());
         SetPointer(leaf[outer], p);
       }},
      {"the row's entry names another live row",
       [](std::vector<Entry>& leaf, std::size_t row, std::size_t, std::uint32_t far) {
         SetPointer(leaf[row], far);
       }},
      {"the row's entry names the answer's row under another code",
       [](std::vector<Entry>& leaf, std::size_t row, std::size_t, std::uint32_t far) {
         SetPointer(leaf[row], far);
       },
       true},
      {"the neighbour's entry names the row",
       [](std::vector<Entry>& leaf, std::size_t row, std::size_t outer, std::uint32_t) {
         SetPointer(leaf[outer], leaf[row].pointer());
       }},
      {"the row's entry names a row past its page's rows",
       [](std::vector<Entry>& leaf, std::size_t row, std::size_t, std::uint32_t) {
         SetPointer(leaf[row], (leaf[row].pointer() & ~0xFFu) | 0xF0);
       }},
      {"the row's entry is there twice",
       [](std::vector<Entry>& leaf, std::size_t row, std::size_t, std::uint32_t) {
         leaf.insert(leaf.begin() + static_cast<std::ptrdiff_t>(row), leaf[row]);
       }},
  };
  auto put32 = [](std::uint8_t* at, std::uint32_t v) { std::memcpy(at, &v, 4); };
  // The root's entry naming the leaf (the leaf before, for the root's tail).
  auto entry_of = [](const Tree& tree, std::size_t leaf) {
    for (std::size_t i = 0; i < tree.root.size(); ++i) {
      if (tree.root[i].pointer() == tree.leaves[leaf][0].page) return i;
    }
    return tree.root.size() - 1;
  };
  // Damage to the tree around the answer's row's leaf.
  const std::vector<TreeDamage> tree_damages{
      {"the leaf's next link cut",
       [&](std::vector<std::uint8_t>& f, const Tree& tree, const Tree&, std::size_t leaf) {
         if (leaf + 1 == tree.leaves.size()) --leaf;
         put32(f.data() + std::size_t{tree.leaves[leaf][0].page} * kPage + kJet4.index_next, 0);
       }},
      {"the root's entry naming the leaf names no child",
       [&](std::vector<std::uint8_t>& f, const Tree& tree, const Tree&, std::size_t leaf) {
         std::vector<Entry> root = tree.root;
         SetPointer(root[entry_of(tree, leaf)], 0);
         WritePage(f, root);
       }},
      {"the root's entry naming the leaf removed",
       [&](std::vector<std::uint8_t>& f, const Tree& tree, const Tree&, std::size_t leaf) {
         std::vector<Entry> root = tree.root;
         root.erase(root.begin() + static_cast<std::ptrdiff_t>(entry_of(tree, leaf)));
         WritePage(f, root);
       }},
      {"the root's entries cut to half",
       [&](std::vector<std::uint8_t>& f, const Tree& tree, const Tree&, std::size_t) {
         std::vector<Entry> root = tree.root;
         root.resize(root.size() / 2);
         WritePage(f, root);
       }},
      {"the root pointer naming the other index's root",
       [&](std::vector<std::uint8_t>& f, const Tree& tree, const Tree& other, std::size_t) {
         std::uint8_t* def = f.data() + std::size_t{tree.owner} * kPage;
         const auto* bytes = reinterpret_cast<const std::uint8_t*>(&tree.root_page);
         std::uint8_t* at = std::search(def, def + kPage, bytes, bytes + 4);
         ASSERT_NE(at, def + kPage);
         put32(at, other.root_page);
       }},
  };
  const std::map<std::int64_t, std::uint32_t> pointers = PointersById(sound);
  const Tree trees[] = {ReadTree(sound, 0), ReadTree(sound, 1)};
  ASSERT_GE(trees[0].leaves.size(), 8u);
  std::map<std::string, Tally> tallies;
  // The answers of a copy, the number alone's and the number under `code`'s: the rows a scan
  // of it finds, or the damage reported.
  auto try_copy = [&](const std::vector<std::uint8_t>& copy, std::int64_t n, std::int64_t code,
                      const std::string& what) {
    for (const bool under_code : {false, true}) {
      const std::string kind = what + (under_code ? ", number under its code" : ", number alone");
      Tally& tally = tallies[kind];
      std::optional<std::int64_t> c;
      if (under_code) c = code;
      ++tally.copies;
      try {
        const std::vector<std::int64_t> ids = Ids(copy, n, false, c);
        EXPECT_EQ(ids, Ids(copy, n, true, c)) << kind << ": read as sound with other rows";
        ++tally.exact;
      } catch (const jet::FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("table \"T\""), std::string::npos) << e.what();
        ++tally.reported;
      }
    }
  };
  for (const std::int64_t n : {1234567, 5000000, 8765432}) {
    SCOPED_TRACE(n);
    const std::vector<std::int64_t> answer = Ids(sound, n, false);
    ASSERT_EQ(answer.size(), static_cast<std::size_t>(kCodes));
    ASSERT_EQ(answer, Ids(sound, n, true));
    for (std::size_t index = 0; index < 2; ++index) {
      const Tree& tree = trees[index];
      for (const Damage& d : damages) {
        const std::string what = std::string(d.what) + (index == 0 ? ", CodeLo" : ", CodeHi");
        // Under a few codes: a row whose neighbour is on the same leaf.
        for (std::size_t k = 0; k < answer.size(); k += 37) {
          const std::int64_t id = answer[k];
          const auto [leaf, at] = tree.of_row.at(pointers.at(id));
          const std::size_t outer = index == 0 ? at + 1 : at - 1;
          if (at == 0 && index == 1) continue;
          if (outer >= tree.leaves[leaf].size()) continue;
          const std::int64_t far_id =
              d.far_in_answer ? answer[(k + 7) % answer.size()]
                              : (id / kRanges + 7) % kCodes * kRanges + (id + 25) % kRanges;
          std::vector<Entry> entries = tree.leaves[leaf];
          d.apply(entries, at, outer, pointers.at(far_id));
          std::vector<std::uint8_t> copy = sound;
          WritePage(copy, entries);
          try_copy(copy, n, 900 + id / kRanges, what);
        }
      }
    }
    for (std::size_t index = 0; index < 2; ++index) {
      for (const TreeDamage& d : tree_damages) {
        const std::string what = std::string(d.what) + (index == 0 ? ", CodeLo" : ", CodeHi");
        for (std::size_t k = 0; k < answer.size(); k += 37) {
          std::vector<std::uint8_t> copy = sound;
          d.apply(copy, trees[index], trees[1 - index],
                  trees[index].of_row.at(pointers.at(answer[k])).first);
          try_copy(copy, n, 900 + answer[k] / kRanges, what);
        }
      }
    }
    // Both indexes name a row deleted in its page.
    for (std::size_t k = 0; k < answer.size(); k += 37) {
      const std::uint32_t p = pointers.at(answer[k]);
      std::vector<std::uint8_t> copy = sound;
      copy[std::size_t{format::RowPointerPage(p)} * kPage + kJet4.data_row_offsets +
           2 * format::RowPointerRow(p) + 1] |= 0x80;
      try_copy(copy, n, 900 + answer[k] / kRanges, "the row deleted");
    }
  }
  for (const auto& [what, t] : tallies) {
    std::cout << what << ": " << t.copies << " copies, " << t.exact << " read exactly, "
              << t.reported << " reported\n";
    // Under a code one index names the rows; the other's damage is not in the way.
    if (what.ends_with("number alone")) {
      EXPECT_GT(t.reported, 0u) << what;
    }
  }
}

}  // namespace
}  // namespace db
