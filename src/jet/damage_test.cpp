// Damaged copies of every test file and of the demo database, cut short or with one
// structure broken: each table of a copy reads exactly as in the sound file or fails with a
// jet::Error, never reads as sound with other rows. Each test prints how its copies fared.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "jet/byte_reader.h"
#include "jet/database.h"
#include "jet/header.h"
#include "jet/pages.h"
#include "jet/table_def.h"
#include "jet/usage_map.h"
#include "jet/value_format.h"
#include "testing/test_files.h"

namespace jet {
namespace {

using testing_support::AllTestFiles;
using testing_support::BorrowedSource;

// What a file reads as: its user tables, and each table's columns and rows as text (none when
// reading it failed).
struct Reading {
  bool opened = false;
  std::vector<std::string> user_tables;
  std::map<std::string, std::optional<std::string>> tables;
};

// A piece of text that no other piece reads as: its length first.
void AppendPiece(std::string& text, std::string_view piece) {
  text += std::to_string(piece.size()) + ':';
  text += piece;
}

std::string ReadTable(const Database& db, const std::string& name) {
  auto table = db.OpenTable(name);
  std::string text;
  for (const Column& c : table->columns()) {
    AppendPiece(text, c.name);
    text += '/' + std::to_string(c.raw_type) + ',';
  }
  text += '\n';
  auto rows = table->Rows();
  while (rows->Next()) {
    for (std::size_t i = 0; i < table->columns().size(); ++i) {
      const Value value = rows->Get(i);
      text += std::to_string(value.index()) + '/';  // the type, so that a null is no empty text
      AppendPiece(text, FormatValue(value));
    }
    text += '\n';
  }
  return text;
}

// Reads the tables `names` (system ones too) of the file in data[0, size).
Reading Read(const std::uint8_t* data, std::size_t size, const std::vector<std::string>& names) {
  Reading reading;
  std::unique_ptr<Database> db;
  try {
    db = Database::Open(std::make_unique<BorrowedSource>(data, size), "password");
    reading.user_tables = db->TableNames();
  } catch (const Error&) {
    return reading;
  }
  reading.opened = true;
  for (const std::string& name : names) {
    try {
      reading.tables[name] = ReadTable(*db, name);
    } catch (const Error&) {
      reading.tables[name] = std::nullopt;
    }
  }
  return reading;
}

struct Tally {
  std::size_t tried = 0, exact = 0, damaged = 0, different = 0;
};

// Whether `copy` reads as `sound` does wherever it reads at all; counts it in `tally`.
bool ReadsAsSoundOrFails(const Reading& sound, const Reading& copy, Tally& tally) {
  ++tally.tried;
  bool failed = !copy.opened;
  bool differs = copy.opened && copy.user_tables != sound.user_tables;
  for (const auto& [name, text] : copy.tables) {
    if (!text) {
      failed = true;
    } else if (*text != *sound.tables.at(name)) {
      differs = true;
    }
  }
  if (differs) {
    ++tally.different;
  } else if (failed) {
    ++tally.damaged;
  } else {
    ++tally.exact;
  }
  return !differs;
}

void Print(const char* what, const Tally& tally) {
  std::cout << what << ": " << tally.tried << " copies, " << tally.exact << " read exactly, "
            << tally.damaged << " reported as damaged, " << tally.different
            << " read as sound with other data\n";
}

// A sound test file, with every table its catalog has and what each reads as.
struct SoundFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::vector<std::pair<std::string, std::uint32_t>> tables;  // name, definition page
  std::vector<std::string> table_names;
  Reading reading;
};

SoundFile LoadSound(const std::string& name, std::vector<std::uint8_t> bytes) {
  SoundFile file{name, std::move(bytes), {}, {}, {}};
  auto db = Database::Open(std::make_unique<BorrowedSource>(file.bytes.data(), file.bytes.size()),
                           "password");
  auto catalog = db->OpenTable("MSysObjects");
  const auto id = static_cast<std::size_t>(catalog->FindColumn("Id"));
  const auto object = static_cast<std::size_t>(catalog->FindColumn("Name"));
  const auto type = static_cast<std::size_t>(catalog->FindColumn("Type"));
  auto rows = catalog->Rows();
  while (rows->Next()) {
    const Value table = rows->Get(object);
    const Value kind = rows->Get(type);
    const Value number = rows->Get(id);
    if (!std::holds_alternative<std::int64_t>(kind) || (std::get<std::int64_t>(kind) & 0x7F) != 1 ||
        !std::holds_alternative<std::int64_t>(number)) {
      continue;
    }
    const std::string& table_name = std::get<std::string>(table);
    file.tables.emplace_back(
        table_name, static_cast<std::uint32_t>(std::get<std::int64_t>(number)) & 0x00FFFFFFu);
    file.table_names.push_back(table_name);
  }
  file.reading = Read(file.bytes.data(), file.bytes.size(), file.table_names);
  return file;
}

// Every sound file, read once for all the tests.
const std::vector<SoundFile>& SoundFiles() {
  static const std::vector<SoundFile> files = [] {
    std::vector<SoundFile> loaded;
    for (const std::string& name : AllTestFiles())
      loaded.push_back(LoadSound(name, testing_support::ReadTestFile(name)));
    // And a database of our own writer: the demo the build makes.
    std::ifstream demo(KALDORA_BINARY_DIR "/demo/codes.mdb", std::ios::binary);
    if (demo) {
      loaded.push_back(LoadSound(
          "demo codes.mdb", std::vector<std::uint8_t>(std::istreambuf_iterator<char>(demo), {})));
    }
    return loaded;
  }();
  return files;
}

TEST(DamageTest, EverySoundTableReads) {
  SKIP_WITHOUT_TEST_FILES();
  std::size_t tables = 0;
  for (const SoundFile& file : SoundFiles()) {
    ASSERT_TRUE(file.reading.opened) << file.name;
    for (const auto& [name, text] : file.reading.tables) {
      EXPECT_TRUE(text.has_value()) << file.name << ": " << name;
      ++tables;
    }
  }
  EXPECT_GT(tables, 0u);
}

// Cut at every page boundary and in the middle of every page.
TEST(DamageTest, ACutCopyReadsAsSoundOrFails) {
  SKIP_WITHOUT_TEST_FILES();
  Tally tally;
  for (const SoundFile& file : SoundFiles()) {
    const std::size_t page = file.bytes[0x14] == 0 ? 2048 : 4096;
    for (std::size_t cut = 0; cut < file.bytes.size(); cut += page / 2) {
      const Reading copy = Read(file.bytes.data(), cut, file.table_names);
      EXPECT_TRUE(ReadsAsSoundOrFails(file.reading, copy, tally)) << file.name << " cut at " << cut;
      if (cut % page != 0) {
        EXPECT_FALSE(copy.opened) << file.name << " cut at " << cut;
      }
    }
  }
  Print("cut copies", tally);
  EXPECT_EQ(tally.different, 0u);
}

// One change of the file's plain (decrypted) bytes at `offset`.
struct Damage {
  std::string kind;
  std::string where;
  std::size_t offset;
  std::vector<std::uint8_t> plain;   // as the file has them
  std::vector<std::uint8_t> broken;  // as the damage leaves them
};

std::vector<std::uint8_t> Le(std::uint64_t value, std::size_t bytes) {
  std::vector<std::uint8_t> out(bytes);
  for (std::size_t i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
  return out;
}

// Damages of the column descriptors on the definition's first page: each field given a value
// the format does not allow it.
template <typename Add>
void AddColumnDamages(const Pages& pages, std::uint32_t tdef, const Add& add) {
  const bool jet3 = pages.version() == Version::kJet3;
  const std::uint8_t* def = pages.Page(tdef);
  const std::uint16_t max_columns = LoadU16(def + (jet3 ? 0x15 : 0x29));
  const std::uint16_t var_columns = LoadU16(def + (jet3 ? 0x17 : 0x2B));
  const std::uint16_t columns = LoadU16(def + (jet3 ? 0x19 : 0x2D));
  const std::size_t first =
      (jet3 ? 0x2B : 0x3F) + LoadU32(def + (jet3 ? 0x1F : 0x33)) * (jet3 ? 8 : 12);
  const std::size_t size = jet3 ? 18 : 25;
  const std::size_t number = jet3 ? 1 : 5, slot = jet3 ? 3 : 7, flags = jet3 ? 13 : 15,
                    length = jet3 ? 16 : 23;
  std::vector<std::size_t> variable;  // descriptors of variable columns
  for (std::size_t i = 0; i < columns && first + (i + 1) * size <= pages.page_size(); ++i) {
    const std::size_t d = first + i * size;
    const std::uint8_t type = def[d];
    const std::string where = "column " + std::to_string(i);
    for (const std::uint8_t no_type : {0x00, 0x11, 0x12, 0xFF})
      add("column type " + std::to_string(no_type), where, tdef, d, {no_type});
    // (A Byte made Boolean, a column that holds no value given another type, or a Jet 3
    // Boolean, whose rows keep no fixed bytes, made a Byte whose false reads as null, read
    // as a sound file could.)
    if (type == 0x01 && !jet3) {
      add("Boolean column given a stored type", where, tdef, d, {0x02});
      add("Boolean column given a stored type", where, tdef, d, {0x03});
    }
    if (type >= 0x02 && type <= 0x08)
      add("column type of another size", where, tdef, d,
          {static_cast<std::uint8_t>(type == 0x03 ? 0x04 : 0x03)});
    add("column fixed flag flipped", where, tdef, d + flags,
        {static_cast<std::uint8_t>(def[d + flags] ^ 0x01)});
    if (type >= 0x02 && type <= 0x08)
      add("column length not its type's size", where, tdef, d + length,
          Le(LoadU16(def + d + length) * 2u + 1u, 2));
    add("column number at the column count", where, tdef, d + number, Le(max_columns, 2));
    if (i > 0)
      add("column number of the column before", where, tdef, d + number,
          Le(LoadU16(def + d - size + number), 2));
    if (type == 0x10) {
      add("Decimal precision 0", where, tdef, d + 11, {0});
      add("Decimal precision 29", where, tdef, d + 11, {29});
      add("Decimal scale above its precision", where, tdef, d + 12,
          {static_cast<std::uint8_t>(def[d + 11] + 1)});
    }
    if ((def[d + flags] & 0x01) == 0 && type != 0x01) variable.push_back(d);
  }
  for (std::size_t k = 0; k < variable.size(); ++k) {
    const std::string where = "variable column " + std::to_string(k);
    add("variable slot at the variable count", where, tdef, variable[k] + slot, Le(var_columns, 2));
    if (k > 0)
      add("variable slot of the column before", where, tdef, variable[k] + slot,
          Le(LoadU16(def + variable[k - 1] + slot), 2));
  }
  if (!variable.empty())
    add("variable count below its columns", "definition", tdef, jet3 ? 0x17 : 0x2B,
        Le(variable.size() - 1, 2));
}

// A memo or OLE value's pointer (after its length and its kind, 0x40 for one row, 0x00 for a
// chain) made to name row 0 of the table's data page that holds it.
template <typename Add>
void AddLongValuePointerDamages(const Pages& pages, const std::vector<std::uint32_t>& data_pages,
                                const std::string& table, const Add& add) {
  std::map<std::uint32_t, std::size_t> long_value_rows;  // pointer, length
  for (std::uint32_t number = 1; number < pages.count(); ++number) {
    const std::uint8_t* page = pages.Page(number);
    if (page[0] != kPageData || LoadU32(page + 4) != kLongValueOwner) continue;
    const DataPage rows(pages, number);
    for (std::uint16_t i = 0; i < rows.row_count(); ++i) {
      if ((rows.flags(i) & kRowDeleted) == 0) long_value_rows[number << 8 | i] = rows.Row(i).length;
    }
  }
  // A header: length (3 bytes), kind, pointer, 4 zero bytes; the length fits the row named
  // (a chain's first link holds a part of it).
  for (const std::uint32_t number : data_pages) {
    const std::uint8_t* page = pages.Page(number);
    for (std::size_t at = 4; at + 8 <= pages.page_size(); ++at) {
      const auto row = long_value_rows.find(LoadU32(page + at));
      if (row == long_value_rows.end() || LoadU32(page + at + 4) != 0) continue;
      const std::size_t length = LoadU16(page + at - 4) | std::size_t{page[at - 2]} << 16;
      const bool single = page[at - 1] == 0x40 && length > 0 && length <= row->second;
      const bool chain = page[at - 1] == 0x00 && length > row->second - 4;
      if (single || chain)
        add("memo or OLE pointer at a table's row", table, number, at, Le(number << 8, 4));
    }
  }
}

// The damages of page types and owners, usage maps, table definitions and long-value chains
// that a table of `file` can suffer.
std::vector<Damage> DamagesOf(const SoundFile& file) {
  const Header header =
      ReadHeader(file.bytes.data(), std::min<std::size_t>(file.bytes.size(), 4096));
  BorrowedSource source(file.bytes.data(), file.bytes.size());
  const Pages pages(source, header);
  const bool jet3 = header.version == Version::kJet3;
  const std::size_t page_size = pages.page_size();
  std::vector<Damage> damages;
  const auto add = [&](std::string kind, std::string where, std::uint32_t page, std::size_t at,
                       std::vector<std::uint8_t> broken) {
    const std::uint8_t* plain = pages.Page(page) + at;
    damages.push_back({std::move(kind), std::move(where) + ", page " + std::to_string(page),
                       page * page_size + at,
                       std::vector<std::uint8_t>(plain, plain + broken.size()), std::move(broken)});
  };
  for (const auto& [name, tdef] : file.tables) {
    const std::uint8_t* def = pages.Page(tdef);
    const std::uint32_t map = LoadU32(def + (jet3 ? 0x23 : 0x37));
    const std::vector<std::uint32_t> data_pages = ReadUsageMap(pages, map);
    for (const std::uint32_t page : data_pages) {
      add("page type", name, page, 0, {0x00});
      add("page owner", name, page, 4, Le(tdef + 1, 4));
      const std::size_t count = jet3 ? 0x08 : 0x0C;
      add("data page row count + 1", name, page, count,
          Le(LoadU16(pages.Page(page) + count) + 1u, 2));
    }
    const TableDef table = ReadTableDef(pages, tdef, 1252);
    if (std::any_of(table.columns.begin(), table.columns.end(), [](const Column& c) {
          return c.type == ColumnType::kMemo || c.type == ColumnType::kOle;
        })) {
      AddLongValuePointerDamages(pages, data_pages, name, add);
    }
    const RowSpan row = RowAtPointer(pages, map);
    const std::uint32_t map_page = map >> 8;
    const auto row_at = static_cast<std::size_t>(row.data - pages.Page(map_page));
    add("map kind", name, map_page, row_at, {0x02});
    add("map kind inline and reference swapped", name, map_page, row_at,
        {static_cast<std::uint8_t>(row.data[0] ^ 0x01)});
    add("map start or first pointer 0xFFFFFFFF", name, map_page, row_at + 1, Le(0xFFFFFFFFu, 4));
    add("map start or first pointer past the end", name, map_page, row_at + 1,
        Le(pages.count(), 4));
    add("map start or first pointer at the definition", name, map_page, row_at + 1, Le(tdef, 4));
    const std::size_t columns = jet3 ? 0x19 : 0x2D;
    const std::size_t logical = jet3 ? 0x1B : 0x2F;
    const std::size_t real = jet3 ? 0x1F : 0x33;
    add("column count + 1", name, tdef, columns, Le(LoadU16(def + columns) + 1u, 2));
    add("column count + 50", name, tdef, columns, Le(LoadU16(def + columns) + 50u, 2));
    add("logical index count + 1", name, tdef, logical, Le(LoadU32(def + logical) + 1u, 4));
    add("real index count + 1", name, tdef, real, Le(LoadU32(def + real) + 1u, 4));
    add("definition length - 2", name, tdef, 8, Le(LoadU32(def + 8) - 2u, 4));
    AddColumnDamages(pages, tdef, add);
  }
  // A link of a long-value chain (a row of a long-value page whose first four bytes point at
  // another such row) made to point at itself.
  const auto is_link_target = [&](std::uint32_t pointer) {
    if ((pointer >> 8) >= pages.count()) return false;
    const std::uint8_t* page = pages.Page(pointer >> 8);
    if (page[0] != kPageData || LoadU32(page + 4) != kLongValueOwner) return false;
    return (pointer & 0xFF) < DataPage(pages, pointer >> 8).row_count();
  };
  for (std::uint32_t number = 1; number < pages.count(); ++number) {
    const std::uint8_t* page = pages.Page(number);
    if (page[0] != kPageData || LoadU32(page + 4) != kLongValueOwner) continue;
    const DataPage data(pages, number);
    for (std::uint16_t i = 0; i < data.row_count(); ++i) {
      const std::uint32_t self = number << 8 | i;
      if (data.flags(i) != 0) continue;
      const RowSpan link = data.Row(i);
      if (link.length <= 4 || LoadU32(link.data) == self || !is_link_target(LoadU32(link.data)))
        continue;
      add("long-value link to itself", "row " + std::to_string(i), number,
          static_cast<std::size_t>(link.data - page), Le(self, 4));
    }
  }
  return damages;
}

TEST(DamageTest, ABrokenStructureReadsAsSoundOrFails) {
  SKIP_WITHOUT_TEST_FILES();
  std::map<std::string, Tally> tallies;  // by kind of damage
  Tally all;
  for (const SoundFile& sound : SoundFiles()) {
    std::vector<std::uint8_t> bytes = sound.bytes;
    for (const Damage& d : DamagesOf(sound)) {
      if (d.plain == d.broken) continue;
      // Encrypted pages are an XOR stream: the same change of the stored bytes changes the plain
      // ones.
      const auto flip = [&] {
        for (std::size_t i = 0; i < d.broken.size(); ++i)
          bytes[d.offset + i] ^= d.plain[i] ^ d.broken[i];
      };
      flip();
      const Reading copy = Read(bytes.data(), bytes.size(), sound.table_names);
      flip();
      EXPECT_TRUE(ReadsAsSoundOrFails(sound.reading, copy, tallies[d.kind]))
          << sound.name << ": " << d.kind << " of " << d.where;
      ReadsAsSoundOrFails(sound.reading, copy, all);
    }
  }
  for (const auto& [kind, tally] : tallies) Print(kind.c_str(), tally);
  Print("all broken structures", all);
  EXPECT_EQ(all.different, 0u);
}

}  // namespace
}  // namespace jet
