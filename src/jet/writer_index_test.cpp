// Written indexes: walked whole apart from the seek code, listed by mdb-schema, seeks that find
// what scans find, and damaged index pages reported.
#include <gtest/gtest.h>

#pragma GCC diagnostic ignored \
    "-Wmissing-field-initializers"  // designated initializers leave the rest default

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <span>
#include <tuple>

#include "jet/catalog_format.h"
#include "jet/database.h"
#include "jet/format.h"
#include "jet/writer.h"
#include "testing/index_tree_check.h"
#include "testing/mdbtools.h"
#include "testing/test_files.h"

namespace jet {
namespace {

namespace fs = std::filesystem;
using testing_support::BorrowedSource;

constexpr const format::JetFormat& kIndexPage = format::kJet4;
constexpr std::size_t kFirstEntry =
    kIndexPage.index_mask + kIndexPage.index_mask_size;  // of an index page

constexpr std::size_t kCode = 1;
constexpr std::size_t kNumber = 2;

std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

// A table of `rows` random (Код, Номер1) rows, a few nulls among them, indexed on both, with
// an index on its autonumber and one on a Byte and an Integer column; its text is not indexed.
fs::path WriteRandomTable(const std::string& file_name, std::size_t rows, unsigned seed) {
  const fs::path file = testing_support::TempTestPath(file_name);
  DatabaseWriter w(file.string());
  w.BeginTable("Коды",
               {{"Ид", ColumnType::kLongInteger, 0, true},
                {"Код", ColumnType::kLongInteger},
                {"Номер1", ColumnType::kLongInteger},
                {"Байт", ColumnType::kByte},
                {"Целое", ColumnType::kInteger},
                {"Текст", ColumnType::kText, 20}},
               {{"КодНомер", {"Код", "Номер1"}}, {"Ид", {"Ид"}}, {"БайтЦелое", {"Байт", "Целое"}}});
  const std::vector<std::string> words{"строка", "СТРОКА",     "Ёлка",   "елка", "ПАО \"МТС\"",
                                       "«Т2»",   "Вымпел-Ком", "O'Neil", "café", ""};
  std::mt19937 random(seed);
  auto pick = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  // The texts from a generator of their own: the other columns' values stay as they were.
  std::mt19937 texts(seed + 1);
  auto word = [&] {
    return words[std::uniform_int_distribution<std::size_t>(0, words.size() - 1)(texts)];
  };
  for (std::size_t i = 0; i < rows; ++i) {
    auto maybe_null = [&](std::int64_t v) { return pick(0, 50) == 0 ? Value{Null{}} : Value{v}; };
    w.AddRow({Null{}, maybe_null(pick(-3, 40)), maybe_null(pick(-5000000, 9999999)),
              maybe_null(pick(0, 255)), maybe_null(pick(-32768, 32767)),
              word().empty() ? Value{Null{}} : Value{word() + " " + std::to_string(i)}});
  }
  w.BeginTable("Пустая", {{"N", ColumnType::kLongInteger}}, {{"N", {"N"}}});
  w.Finish();
  return file;
}

std::uint32_t TablePage(Database& db, const std::string& name) {
  auto catalog = db.OpenTable("MSysObjects");
  auto rows = catalog->Rows();
  const auto name_column = static_cast<std::size_t>(catalog->FindColumn("Name"));
  const auto id_column = static_cast<std::size_t>(catalog->FindColumn("Id"));
  while (rows->Next()) {
    if (rows->Get(name_column) == Value{name}) {
      return static_cast<std::uint32_t>(std::get<std::int64_t>(rows->Get(id_column)) &
                                        kObjectIdPageMask);
    }
  }
  ADD_FAILURE() << "no table " << name;
  return 0;
}

TEST(WrittenIndex, TreesOfOneTwoAndThreeLevelsAreSound) {
  struct Case {
    std::size_t rows;
    std::size_t levels;  // of the (Код, Номер1) index
  };
  // 258 entries of 14 bytes fill a leaf (fewer bytes for a null); 200 entries of 18 bytes
  // fill a node.
  for (const Case c : {Case{0, 1}, Case{258, 1}, Case{600, 2}, Case{5000, 2}, Case{60000, 3}}) {
    SCOPED_TRACE(c.rows);
    const fs::path file = WriteRandomTable("tree-" + std::to_string(c.rows) + ".mdb", c.rows, 7);
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    const BorrowedSource source(bytes.data(), bytes.size());
    auto db = Database::Open(std::make_unique<BorrowedSource>(bytes.data(), bytes.size()));
    const std::uint32_t page = TablePage(*db, "Коды");
    auto table = db->OpenTable("Коды");
    ASSERT_EQ(table->indexes().size(), 3u);
    EXPECT_EQ(table->indexes()[0].names, std::vector<std::string>{"КодНомер"});
    for (std::size_t i = 0; i < 3; ++i) {
      const testing_support::IndexTreeFacts facts =
          testing_support::CheckIndexTree(source, "Коды", page, i);
      EXPECT_EQ(facts.entries, c.rows);
      EXPECT_TRUE(facts.keys_checked);
      if (i == 0) {
        EXPECT_EQ(facts.levels, c.levels);
      }
    }
    testing_support::CheckIndexTree(source, "Пустая", TablePage(*db, "Пустая"), 0);
  }
}

TEST(WrittenIndex, MdbSchemaListsItAndMdbtoolsReadsTheTable) {
  const fs::path file = WriteRandomTable("schema.mdb", 1000, 3);
  const auto schema =
      testing_support::RunMdbTool("mdb-schema '" + file.string() + "' postgres --indexes 2>&1");
  if (!schema) GTEST_SKIP() << "no mdbtools";
  EXPECT_NE(schema->find("CREATE INDEX \"коды_кодномер_idx\" ON \"коды\" (\"код\", \"номер1\");"),
            std::string::npos)
      << *schema;
  EXPECT_NE(schema->find("CREATE INDEX \"коды_байтцелое_idx\" ON \"коды\" (\"байт\", \"целое\");"),
            std::string::npos);
  const auto lines = testing_support::ExportLines(file, "Коды");
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->size(), 1001u);
}

// The rows of `table` a scan finds with Код = code and Номер1 in [low, high] (any Номер1,
// nulls too, without bounds), as positions in key order.
std::vector<std::uint64_t> ScanFor(const Table& table, std::int64_t code, bool bounded,
                                   std::int64_t low, std::int64_t high) {
  std::vector<std::tuple<bool, std::int64_t, std::uint64_t>> found;
  auto rows = table.Rows();
  while (rows->Next()) {
    const Value c = rows->Get(kCode);
    if (c != Value{code}) continue;
    const Value n = rows->Get(kNumber);
    const bool present = !IsNull(n);
    const std::int64_t number = present ? std::get<std::int64_t>(n) : 0;
    if (bounded && (!present || number < low || number > high)) continue;
    found.emplace_back(present, number, rows->Position());
  }
  std::sort(found.begin(), found.end());
  std::vector<std::uint64_t> positions;
  for (const auto& f : found) positions.push_back(std::get<2>(f));
  return positions;
}

std::vector<std::uint64_t> SeekFor(const Table& table, const IndexRange& range) {
  std::vector<std::uint64_t> positions;
  auto rows = table.Seek(range);
  while (rows->Next()) positions.push_back(rows->Position());
  return positions;
}

// The entries of Номер1 in [low, high] under each Код in turn, as one cursor aimed again
// and again finds them: under the null Код, then under the first Код from one above the last.
std::vector<std::uint64_t> SeekUnderEveryCode(const Table& table, std::int64_t low,
                                              std::int64_t high) {
  std::vector<std::uint64_t> positions;
  auto rows = table.Seek({.index = 0});
  auto under = [&](std::optional<std::int64_t> code) {
    rows->Aim({.index = 0, .equal = {code}, .low = low, .high = high});
    while (rows->Next()) {
      (void)rows->Get(kNumber);  // read as a reader reads it: the row is checked against its entry
      positions.push_back(rows->Position());
    }
  };
  under(std::nullopt);
  for (std::int64_t from = INT64_MIN;;) {
    rows->Aim({.index = 0, .low = from});
    if (!rows->Next()) return positions;
    const std::optional<std::int64_t> code = rows->LeadingValue();
    if (!code || *code < from) throw std::logic_error("the codes do not ascend");
    under(code);
    from = *code + 1;
  }
}

// The rows a scan finds with Номер1 in [low, high] under any Код, a null one too, as
// positions in the order of the (Код, Номер1) index.
std::vector<std::uint64_t> ScanUnderEveryCode(const Table& table, std::int64_t low,
                                              std::int64_t high) {
  std::vector<std::tuple<bool, std::int64_t, std::int64_t, std::uint64_t>> found;
  auto rows = table.Rows();
  while (rows->Next()) {
    const Value n = rows->Get(kNumber);
    if (IsNull(n) || std::get<std::int64_t>(n) < low || std::get<std::int64_t>(n) > high) continue;
    const Value c = rows->Get(kCode);
    found.emplace_back(!IsNull(c), IsNull(c) ? 0 : std::get<std::int64_t>(c),
                       std::get<std::int64_t>(n), rows->Position());
  }
  std::sort(found.begin(), found.end());
  std::vector<std::uint64_t> positions;
  for (const auto& f : found) positions.push_back(std::get<3>(f));
  return positions;
}

TEST(WrittenIndex, SeeksFindWhatScansFind) {
  const fs::path file = WriteRandomTable("seek.mdb", 20000, 11);
  auto db = Database::Open(file.string());
  auto table = db->OpenTable("Коды");
  std::mt19937 random(5);
  for (std::int64_t code = -5; code <= 42; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(SeekFor(*table, {.index = 0, .equal = {code}}), ScanFor(*table, code, false, 0, 0));
    for (int k = 0; k < 4; ++k) {
      std::int64_t low = std::uniform_int_distribution<std::int64_t>(-6000000, 10000000)(random);
      std::int64_t high = low + std::uniform_int_distribution<std::int64_t>(-1000, 4000000)(random);
      EXPECT_EQ(SeekFor(*table, {.index = 0, .equal = {code}, .low = low, .high = high}),
                ScanFor(*table, code, true, low, high))
          << low << ".." << high;
    }
    // Bounds on one side, and beyond what a Long Integer holds.
    EXPECT_EQ(SeekFor(*table, {.index = 0, .equal = {code}, .low = 0}),
              ScanFor(*table, code, true, 0, INT32_MAX));
    EXPECT_EQ(SeekFor(*table, {.index = 0, .equal = {code}, .high = 12345}),
              ScanFor(*table, code, true, INT32_MIN, 12345));
  }
  EXPECT_TRUE(SeekFor(*table, {.index = 0, .equal = {std::int64_t{1} << 40}}).empty());
  // A whole seek and a range on the first column.
  EXPECT_EQ(SeekFor(*table, {.index = 0, .equal = {}}).size(), 20000u);
  EXPECT_EQ(SeekFor(*table, {.index = 0, .equal = {}, .low = 3, .high = 3}),
            ScanFor(*table, 3, false, 0, 0));
  // The rows sought read as the scan reads them.
  auto sought = table->Seek({.index = 1, .equal = {}, .low = 100, .high = 102});
  std::vector<std::int64_t> ids;
  while (sought->Next()) ids.push_back(std::get<std::int64_t>(sought->Get(0)));
  EXPECT_EQ(ids, (std::vector<std::int64_t>{100, 101, 102}));
  EXPECT_THROW(table->Seek({.index = 0, .equal = {1, 2, 3}}), Error);
  EXPECT_THROW(table->Seek({.index = 3, .equal = {}}), Error);
}

// The writer writes no index on text: such a table is refused whole, and the writer goes on.
TEST(WrittenIndex, AnIndexOnTextIsRefused) {
  const fs::path file = testing_support::TempTestPath("text-index.mdb");
  DatabaseWriter w(file.string());
  try {
    w.BeginTable("Т", {{"А", ColumnType::kText, 20}, {"Н", ColumnType::kLongInteger}},
                 {{"Н", {"Н"}}, {"АН", {"А", "Н"}}});
    ADD_FAILURE() << "an index on text was accepted";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("\"АН\""), std::string::npos) << e.what();
  }
  w.BeginTable("Т", {{"А", ColumnType::kText, 20}, {"Н", ColumnType::kLongInteger}},
               {{"Н", {"Н"}}});
  w.AddRow({std::string("Мир"), std::int64_t{1}});
  w.Finish();
  auto db = Database::Open(file.string());
  auto table = db->OpenTable("Т");
  ASSERT_EQ(table->indexes().size(), 1u);
  EXPECT_EQ(table->indexes()[0].names, std::vector<std::string>{"Н"});
}

// A cursor aimed at one range after another: one range of Номер1 under each Код, null
// Коды first.
TEST(WrittenIndex, SeeksUnderEveryCodeFindWhatScansFind) {
  const fs::path file = WriteRandomTable("seek-every.mdb", 20000, 13);
  auto db = Database::Open(file.string());
  auto table = db->OpenTable("Коды");
  std::mt19937 random(8);
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges{{INT64_MIN, -5000000},
                                                            {9999999, INT64_MAX},
                                                            {0, 0},
                                                            {10000000, INT64_MAX},
                                                            {INT64_MIN, INT32_MAX}};
  for (int k = 0; k < 12; ++k) {
    const std::int64_t low =
        std::uniform_int_distribution<std::int64_t>(-6000000, 10000000)(random);
    ranges.emplace_back(low,
                        low + std::uniform_int_distribution<std::int64_t>(-1000, 4000000)(random));
  }
  for (const auto& [low, high] : ranges) {
    EXPECT_EQ(SeekUnderEveryCode(*table, low, high), ScanUnderEveryCode(*table, low, high))
        << low << ".." << high;
  }
  auto rows = table->Seek({.index = 2});
  EXPECT_THROW(rows->Aim({.index = 2, .equal = {1, 2, 3}}), Error);  // more values than columns
  EXPECT_THROW(rows->Aim({.index = 0}), Error);                      // another index
  EXPECT_THROW(table->Seek({.index = 2})->LeadingValue(), Error);    // on no entry yet
  EXPECT_THROW(db->OpenTable("Пустая")->Seek({.index = 0, .equal = {1, 2}}), Error);
}

// The share of the entries a range under every code holds, judged from the pages above the
// leaves (each holds one key a leaf), is near the true share in trees of two and three levels;
// a tree of one page cannot be judged so.
TEST(WrittenIndex, TheShareOfARangeUnderEveryCodeIsJudgedFromTheUpperPages) {
  const std::pair<std::int64_t, std::int64_t> ranges[] = {
      {INT64_MIN, INT64_MAX}, {INT64_MIN, 0}, {2500000, 7500000}, {9000000, INT64_MAX}, {5, 4}};
  for (const std::size_t rows : {258, 5000, 60000}) {
    SCOPED_TRACE(rows);
    const fs::path file = WriteRandomTable("share-" + std::to_string(rows) + ".mdb", rows, 7);
    auto db = Database::Open(file.string());
    auto table = db->OpenTable("Коды");
    auto cursor = table->Seek({.index = 0});
    for (const auto& [low, high] : ranges) {
      const std::optional<double> judged =
          cursor->ShareUnderEveryLeadingValue({.index = 0, .low = low, .high = high});
      if (rows == 258) {
        EXPECT_EQ(judged, low > high ? std::optional<double>(0.0) : std::nullopt);
        continue;
      }
      const double share = static_cast<double>(ScanUnderEveryCode(*table, low, high).size()) /
                           static_cast<double>(rows);
      ASSERT_TRUE(judged) << low << ".." << high;
      EXPECT_NEAR(*judged, share, rows == 5000 ? 0.1 : 0.03) << low << ".." << high;
    }
    // The cursor walks on from its first entry.
    std::size_t walked = 0;
    while (cursor->Next()) ++walked;
    EXPECT_EQ(walked, rows);
  }
}

struct Damage {
  const char* what;
  std::function<void(std::uint8_t* file)> apply;
  // Whether a seek through every entry must fail; else it may read as the sound file
  // (the damage is out of its way, the leaves' links still whole).
  bool on_every_path = true;
};

// How the seeks through the copies of one kind of damage fared.
struct SeekTally {
  std::size_t copies = 0, seeks = 0, exact = 0, reported = 0;
};

// The first index's pages of the table whose definition is at `owner`: its leaves, then its root.
void FirstTreePages(const std::vector<std::uint8_t>& file, std::uint32_t owner,
                    std::vector<std::uint32_t>& leaves, std::vector<std::uint32_t>& nodes) {
  for (std::uint32_t p = 0; p < file.size() / 4096; ++p) {
    const std::uint8_t* page = file.data() + std::size_t{p} * 4096;
    std::uint32_t page_owner = 0;
    std::memcpy(&page_owner, page + kIndexPage.index_owner, 4);
    if (page_owner != owner) continue;
    if (page[format::kPageType] == format::kPageIndexLeaf) leaves.push_back(p);
    if (page[format::kPageType] == format::kPageIndexNode) nodes.push_back(p);
  }
  ASSERT_FALSE(nodes.empty());
  std::erase_if(leaves, [&](std::uint32_t p) { return p > nodes[0]; });
  ASSERT_GE(leaves.size(), 3u);
}

// Damage to the second leaf (and the last, and the first node) of a tree.
std::vector<Damage> TreeDamages(const std::vector<std::uint32_t>& leaves,
                                const std::vector<std::uint32_t>& nodes, std::uint32_t owner) {
  auto put32 = [](std::uint8_t* at, std::uint32_t v) { std::memcpy(at, &v, 4); };
  auto leaf = [=](std::uint8_t* file, std::size_t i) {
    return file + std::size_t{leaves[i]} * 4096;
  };
  const std::uint32_t node = nodes[0];
  const std::size_t last = leaves.size() - 1;
  const std::uint32_t first_leaf = leaves[0];
  const std::uint32_t second_leaf = leaves[1];
  return {
      {"a leaf made a data page",
       [=](std::uint8_t* f) { leaf(f, 1)[format::kPageType] = format::kPageData; }},
      {"a leaf of another table",
       [=](std::uint8_t* f) { put32(leaf(f, 1) + kIndexPage.index_owner, owner + 1); }},
      {"a leaf's level", [=](std::uint8_t* f) { leaf(f, 1)[kIndexPage.index_level] = 1; }},
      {"a node's level",
       [=](std::uint8_t* f) { (f + std::size_t{node} * 4096)[kIndexPage.index_level] = 5; }},
      {"leaves in a loop",
       [=](std::uint8_t* f) { put32(leaf(f, 1) + kIndexPage.index_next, first_leaf); }},
      {"a leaf that names itself next",
       [=](std::uint8_t* f) { put32(leaf(f, 1) + kIndexPage.index_next, second_leaf); }},
      {"a next page beyond the file",
       [=](std::uint8_t* f) { put32(leaf(f, 1) + kIndexPage.index_next, 0x7FFFFFFF); }},
      {"entries swapped",
       [=](std::uint8_t* f) {
         std::swap_ranges(leaf(f, 1) + kFirstEntry, leaf(f, 1) + kFirstEntry + 13,
                          leaf(f, 1) + kFirstEntry + 13);
       }},
      {"the last leaf's first entry below the leaf before",
       [=](std::uint8_t* f) { std::memset(leaf(f, last) + kFirstEntry, 0, 5); }},
      {"an entry past the page",
       [=](std::uint8_t* f) {
         leaf(f, 1)[kIndexPage.index_mask + kIndexPage.index_mask_size - 1] = 0x80;
       }},
      {"a prefix longer than the first entry",
       [=](std::uint8_t* f) { leaf(f, 1)[kIndexPage.index_prefix] = 200; }},
      {"the free space", [=](std::uint8_t* f) { leaf(f, 1)[format::kIndexFreeSpace] ^= 1; }},
      {"an entry naming a row past its page",
       [=](std::uint8_t* f) { leaf(f, 1)[kFirstEntry + 12] = 0xFE; }},
      {"an entry naming a page of another kind",
       [=](std::uint8_t* f) { leaf(f, 1)[kFirstEntry + 11] = 1; }},
  };
}

// Damage to what the entries of a tree say: row pointers, the second leaf's next link and
// entries, the root's entries, the definition's root pointer. `sound` is the file.
std::vector<Damage> EntryDamages(const std::vector<std::uint8_t>& sound,
                                 const std::vector<std::uint32_t>& leaves, std::uint32_t root,
                                 std::uint32_t owner) {
  auto put32 = [](std::uint8_t* at, std::uint32_t v) { std::memcpy(at, &v, 4); };
  // The pages as the sound file has them, and their entries whole (key, row pointer and a
  // node's child).
  const Header header = ReadHeader(sound.data(), sound.size());
  const BorrowedSource source(sound.data(), sound.size());
  const Pages pages(source, header);
  const TableDef def = ReadTableDef(pages, owner, 1252);
  const IndexPlace place{"Коды", "КодНомер"};
  using Entries = std::vector<std::vector<std::uint8_t>>;
  auto entries_of = [&](std::uint32_t number) {
    const IndexPage page(pages, number, owner, place);
    Entries out;
    for (std::size_t i = 0; i < page.size(); ++i)
      out.emplace_back(page.Entry(i).begin(), page.Entry(i).end());
    return out;
  };
  // Page `number` of `file` rewritten to hold `entries`, each stored whole.
  auto write_entries = [](std::uint8_t* file, std::uint32_t number, const Entries& entries) {
    std::uint8_t* page = file + std::size_t{number} * 4096;
    std::memset(page + kIndexPage.index_prefix, 0, kIndexPage.index_prefix_size);
    std::memset(page + kIndexPage.index_mask, 0, 4096 - kIndexPage.index_mask);
    std::size_t at = 0;
    for (const std::vector<std::uint8_t>& e : entries) {
      std::memcpy(page + kFirstEntry + at, e.data(), e.size());
      at += e.size();
      page[kIndexPage.index_mask + at / 8] |= static_cast<std::uint8_t>(1u << (at % 8));
    }
    const auto free = static_cast<std::uint16_t>(4096 - kFirstEntry - at);
    std::memcpy(page + format::kIndexFreeSpace, &free, 2);
  };
  auto with_pointer = [](std::vector<std::uint8_t> entry, std::span<const std::uint8_t> pointer) {
    std::copy(pointer.begin(), pointer.end(),
              entry.end() - static_cast<std::ptrdiff_t>(pointer.size()));
    return entry;
  };
  const Entries root_entries = entries_of(root);
  const Entries leaf1 = entries_of(leaves[1]);
  const Entries leaf2 = entries_of(leaves[2]);
  EXPECT_GE(root_entries.size(), 4u);
  EXPECT_GE(leaf1.size(), 8u);
  if (root_entries.size() < 4 || leaf1.size() < 8) return {};
  const std::uint32_t named_row = IndexPage(pages, leaves[1], owner, place).RowPointer(0);
  const std::size_t named_slot = std::size_t{format::RowPointerPage(named_row)} * 4096 +
                                 kIndexPage.data_row_offsets + 2 * format::RowPointerRow(named_row);
  const IndexPage root_page(pages, root, owner, place);
  const IndexPage child(pages, root_page.Child(1), owner, place);
  std::vector<std::uint8_t> child_first(child.Sorted(0).begin(), child.Sorted(0).end());
  child_first.insert(child_first.end(), root_entries[1].end() - 4, root_entries[1].end());
  const std::uint32_t other_root = def.real_indexes.at(1).root_page;
  const std::uint32_t second = leaves[1];
  Entries swapped = leaf1;
  swapped[0] = with_pointer(leaf1[0], std::span(leaf1[1]).last(4));
  swapped[1] = with_pointer(leaf1[1], std::span(leaf1[0]).last(4));
  Entries moved = leaf1;
  moved[3] = with_pointer(leaf1[3], std::span(leaf2[5]).last(4));
  Entries twice = leaf1;
  twice.insert(twice.begin() + 3, leaf1[3]);
  Entries no_child = root_entries;
  no_child[1] = with_pointer(root_entries[1], std::vector<std::uint8_t>(4, 0));
  Entries first_key = root_entries;
  first_key[1] = child_first;
  Entries removed = root_entries;
  removed.erase(removed.begin() + 1);
  Entries cut = root_entries;
  cut.resize(cut.size() / 2);
  return {
      {"a leaf's next link cut",
       [=](std::uint8_t* f) { put32(f + std::size_t{second} * 4096 + kIndexPage.index_next, 0); }},
      {"a leaf entry's row pointer swapped with its neighbour's",
       [=](std::uint8_t* f) { write_entries(f, second, swapped); }},
      {"a leaf entry naming another live row",
       [=](std::uint8_t* f) { write_entries(f, second, moved); }},
      {"an entry added twice", [=](std::uint8_t* f) { write_entries(f, second, twice); }},
      {"an entry naming a deleted row", [=](std::uint8_t* f) { f[named_slot + 1] |= 0x80; }},
      {"a node entry naming no child", [=](std::uint8_t* f) { write_entries(f, root, no_child); },
       false},
      {"a node key set to its child's first key",
       [=](std::uint8_t* f) { write_entries(f, root, first_key); }, false},
      {"a node entry removed", [=](std::uint8_t* f) { write_entries(f, root, removed); }, false},
      {"a root's entries cut", [=](std::uint8_t* f) { write_entries(f, root, cut); }, false},
      {"the root pointer naming another index's root",
       [=](std::uint8_t* f) {
         std::uint8_t* tdef = f + std::size_t{owner} * 4096;
         const auto* bytes = reinterpret_cast<const std::uint8_t*>(&root);
         std::uint8_t* at = std::search(tdef, tdef + 4096, bytes, bytes + 4);
         if (at != tdef + 4096) put32(at, other_root);
       }},
  };
}

// Damaged copies of a written file: a whole seek through each fails with a FormatError that
// names the table, never crashes, hangs or reads a wrong row as sound.
void CheckDamagedCopies(unsigned seed, std::map<std::string, SeekTally>& tallies) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  const fs::path file = WriteRandomTable("damage-" + std::to_string(seed) + ".mdb", 3000, seed);
  const std::vector<std::uint8_t> sound = ReadBytes(file);
  std::vector<std::uint32_t> leaves;
  std::vector<std::uint32_t> nodes;
  std::uint32_t owner = 0;
  {
    auto db = Database::Open(std::make_unique<BorrowedSource>(sound.data(), sound.size()));
    owner = TablePage(*db, "Коды");
  }
  FirstTreePages(sound, owner, leaves, nodes);
  if (::testing::Test::HasFatalFailure()) return;
  std::vector<Damage> damages = TreeDamages(leaves, nodes, owner);
  for (Damage& d : EntryDamages(sound, leaves, nodes[0], owner)) damages.push_back(std::move(d));
  // A seek under every Код of a range of Номер1 (which need not pass the damaged page): the
  // sound file's rows, or a FormatError.
  // The rows' positions, each row read as a reader reads it (a value asked for).
  auto positions = [](std::unique_ptr<RowCursor> rows) {
    std::vector<std::uint64_t> out;
    while (rows->Next()) {
      (void)rows->Get(kNumber);
      out.push_back(rows->Position());
    }
    return out;
  };
  // And the key the last leaf's first entry holds (a whole entry, with no prefix shared):
  // a descent lands on that leaf without passing the one before it.
  const std::uint8_t* first = sound.data() + std::size_t{leaves.back()} * 4096 + kFirstEntry;
  ASSERT_EQ(first[0], 0x7F);
  ASSERT_EQ(first[5], 0x7F);
  auto long_key = [](const std::uint8_t* at) {
    const std::uint32_t v = (std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 |
                             std::uint32_t{at[2]} << 8 | at[3]) ^
                            0x80000000u;
    return std::int64_t{static_cast<std::int32_t>(v)};
  };
  // Exact seeks of that key and of keys on the second leaf, which the node damages hide.
  std::vector<IndexRange> exact;
  auto add_exact = [&](const std::uint8_t* key) {
    if (key[0] != 0x7F || key[5] != 0x7F) return;  // a null
    exact.push_back({.index = 0,
                     .equal = {long_key(key + 1)},
                     .low = long_key(key + 6),
                     .high = long_key(key + 6)});
  };
  add_exact(first);
  {
    const BorrowedSource source(sound.data(), sound.size());
    const Pages pages(source, ReadHeader(sound.data(), sound.size()));
    const IndexPage second(pages, leaves[1], owner, IndexPlace{"Коды", "КодНомер"});
    for (const std::size_t i : {std::size_t{0}, second.size() / 2, second.size() - 1})
      add_exact(second.Key(i).data());
  }
  const IndexRange whole{.index = 0};
  std::vector<std::uint64_t> sound_every, sound_whole;
  std::vector<std::vector<std::uint64_t>> sound_exact;
  {
    auto db = Database::Open(std::make_unique<BorrowedSource>(sound.data(), sound.size()));
    sound_every = SeekUnderEveryCode(*db->OpenTable("Коды"), INT64_MIN, 0);
    sound_whole = positions(db->OpenTable("Коды")->Seek(whole));
    for (const IndexRange& range : exact)
      sound_exact.push_back(positions(db->OpenTable("Коды")->Seek(range)));
  }
  ASSERT_GE(exact.size(), 3u);
  for (const auto& rows : sound_exact) ASSERT_FALSE(rows.empty());
  auto expect_damage = [](const FormatError& e, const char* what) {
    const std::string text = e.what();
    EXPECT_EQ(text.rfind("The file is damaged or truncated: ", 0), 0u) << what << ": " << text;
    EXPECT_NE(text.find("table \"Коды\""), std::string::npos) << what << ": " << text;
  };
  for (const Damage& d : damages) {
    std::vector<std::uint8_t> bytes = sound;
    d.apply(bytes.data());
    SeekTally& tally = tallies[d.what];
    ++tally.copies;
    const std::size_t reported_before = tally.reported;
    auto db = Database::Open(std::make_unique<BorrowedSource>(bytes.data(), bytes.size()));
    std::unique_ptr<Table> table;
    try {
      table = db->OpenTable("Коды");
    } catch (const FormatError& e) {
      expect_damage(e, d.what);  // the definition's own check
      ++tally.seeks;
      ++tally.reported;
      continue;
    }
    for (const bool under_every_code : {false, true}) {
      if (!d.on_every_path) break;
      try {
        std::size_t count = 0;
        if (under_every_code) {
          count = SeekUnderEveryCode(*table, INT64_MIN, INT64_MAX).size();
        } else {
          for (auto rows = table->Seek({.index = 0}); rows->Next(); ++count)
            (void)rows->Get(kNumber);
        }
        ADD_FAILURE() << d.what << ": read " << count << " rows without an error";
      } catch (const FormatError& e) {
        expect_damage(e, d.what);
        ++tally.reported;
      }
      ++tally.seeks;
    }
    // The sound file's rows, or the damage reported.
    auto sound_or_damage = [&](auto seek, const std::vector<std::uint64_t>& sound_rows) {
      ++tally.seeks;
      try {
        EXPECT_EQ(positions(seek()), sound_rows) << d.what;
        ++tally.exact;
      } catch (const FormatError& e) {
        expect_damage(e, d.what);
        ++tally.reported;
      }
    };
    try {
      ++tally.seeks;
      EXPECT_EQ(SeekUnderEveryCode(*table, INT64_MIN, 0), sound_every) << d.what;
      ++tally.exact;
    } catch (const FormatError& e) {
      expect_damage(e, d.what);
      ++tally.reported;
    }
    for (std::size_t i = 0; i < exact.size(); ++i)
      sound_or_damage([&] { return table->Seek(exact[i]); }, sound_exact[i]);
    sound_or_damage([&] { return table->Seek(whole); }, sound_whole);
    EXPECT_GT(tally.reported, reported_before) << d.what << ": no seek found the damage";
  }
}

// Several tables: what a damaged entry hides depends on the values (each table's last leaf
// begins with a key of two values, which the exact seek looks for).
TEST(WrittenIndex, DamagedIndexPagesAreReported) {
  std::map<std::string, SeekTally> tallies;
  for (unsigned seed : {2u, 3u, 4u}) CheckDamagedCopies(seed, tallies);
  for (const auto& [kind, t] : tallies) {
    std::cout << kind << ": " << t.copies << " copies, " << t.seeks << " seeks, " << t.exact
              << " read exactly, " << t.reported << " reported as damaged, "
              << t.seeks - t.exact - t.reported << " read as sound with other data\n";
  }
}

}  // namespace
}  // namespace jet
