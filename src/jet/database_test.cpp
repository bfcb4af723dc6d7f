/*
 * Opens sample databases through Database::Open and compares table names, column types, row counts
 * and cell values with figures written down here. Plain reading goes from Open to OpenTable to a
 * full scan or a cursor, and cells are compared either by their typed value or by their formatted
 * text. Damage, truncation and encryption are made in a memory buffer and given in through
 * MemorySource, so the samples stay untouched. Tests of a file that changes while open work on
 * writable copies in the temp folder. Tests that need the samples skip themselves first when these
 * are absent.
 */
#include "jet/database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "jet/header.h"
#include "jet/rc4.h"
#include "jet/value_format.h"
#include "testing/test_files.h"

namespace jet {
namespace {

using testing_support::EarlierWriter;
using testing_support::ReadAll;
using testing_support::ReadTestFile;
using testing_support::TestFile;

// What one sample must contain. The order of the tables does not matter, since the test sorts both
// sides, and an empty list states that the file lists no table.
struct FileTables {
  // The format is taken from the fourth character: "jet3-index.mdb" is expected to be kJet3, and a
  // name with anything but '3' there kJet4. A new sample has to follow this naming.
  const char* file;
  std::vector<std::pair<std::string, std::size_t>> tables;  // name and live rows
};

// From the test files' README (both oracles agree on these).
const FileTables kFiles[] = {
    {"jet3-indexcodes.mdb", {{"Table1", 275},          {"Table1_desc", 275},
                             {"Table10", 5},           {"Table11", 52},
                             {"Table12", 10},          {"Table12_asc_desc", 10},
                             {"Table12_desc_asc", 10}, {"Table13", 20},
                             {"Table13_desc", 20},     {"Table14", 256},
                             {"Table14_desc", 256},    {"Table15", 52},
                             {"Table15_desc", 52},     {"Table2", 9},
                             {"Table2_desc", 9},       {"Table3", 11},
                             {"Table3_desc", 11},      {"Table4", 20},
                             {"Table4_desc", 20},      {"Table5", 20},
                             {"Table5_desc", 20},      {"Table6", 23},
                             {"Table6_desc", 23},      {"Table8", 20},
                             {"Table8_desc", 20},      {"Table9", 11},
                             {"Table9_desc", 11},      {"Table10_desc", 5},
                             {"Table12_desc_desc", 10}}},
    {"jet3-memo-ole.mdb", {{"MSP_PROJECTS", 1}}},
    {"jet3-deltest.mdb", {{"Table", 2}}},
    {"jet3-delcoltest.mdb", {{"Table1", 2}}},
    {"jet3-index.mdb", {{"Table1", 4}, {"Table2", 3}, {"Table3", 4}}},
    {"jet3-query.mdb", {{"Table1", 0}, {"Table2", 0}, {"Table3", 0}}},
    {"jet4-overflow.mdb", {{"Table1", 7}}},
    {"jet4-deleted-rows.mdb", {{"Table", 2}}},
    {"jet4-deleted-cols.mdb", {{"Table1", 2}}},
    {"jet4-memo-ole.mdb", {{"MSP_PROJECTS", 1}}},
    {"jet4-512rows.mdb", {{"Table1", 512}}},
    {"jet4-decimal.mdb", {{"test", 1}}},
    {"jet4-fixed-text.mdb", {{"users", 2}}},
    {"jet4-index-props.mdb",
     {{"TableIgnoreNulls1", 10},
      {"TableIgnoreNulls1_temp", 0},
      {"TableIgnoreNulls2", 11},
      {"TableIgnoreNulls2_temp", 0},
      {"TableUnique1_temp", 10},
      {"TableUnique2_temp", 11}}},
    {"jet4-unicode.mdb", {{"Table", 8}}},
    {"jet4-types.mdb", {{"Table1", 2}, {"Table2", 0}, {"Table3", 0}, {"Table4", 0}}},
    {"jet4-types-refglobal.mdb", {{"Table1", 2}, {"Table2", 0}, {"Table3", 0}, {"Table4", 0}}},
    {"jet4-index.mdb", {{"Table1", 4}, {"Table2", 3}, {"Table3", 4}}},
    {"jet4-bigindex-2000.mdb", {{"Table1", 0}}},
    {"jet4-bigindex-2003.mdb", {{"Table1", 0}}},
    {"jet4-indexcursor-2000.mdb", {{"test", 0}}},
    {"jet4-indexcursor-2003.mdb", {{"test", 0}}},
    {"jet4-query-2000.mdb", {{"Table1", 0}, {"Table2", 0}, {"Table3", 0}}},
    {"jet4-query-2003.mdb", {{"Table1", 0}, {"Table2", 0}, {"Table3", 0}}},
    {"jet4-promotion-2000.mdb", {{"jobDB1", 0}}},
    {"jet4-promotion-2003.mdb", {{"jobDB1", 0}}},
    {"jet4-empty.mdb", {}},
    {"jet4-empty-other.mdb", {}},
    {"jet4-nopw-2000.mdb", {{"Table1", 3}}},
    {"jet4-password-2000.mdb", {{"Table1", 3}}},
    {"jet4-nopw-2003.mdb", {{"Table1", 3}}},
};

// The table lives only until the return statement ends, which is long enough: the rows are handed
// back by value.
std::vector<std::vector<Value>> ReadAll(const Database& db, const std::string& name) {
  return ReadAll(*db.OpenTable(name));
}

// Formatted text gives a readable literal for dates and decimals, and lets cells of unknown type
// be compared by one rule.
std::string Text(const Value& v) { return FormatValue(v); }

TEST(DatabaseFilesTest, EveryFileListsItsTablesAndRows) {
  SKIP_WITHOUT_TEST_FILES();
  for (const FileTables& f : kFiles) {
    SCOPED_TRACE(f.file);
    // One password serves the whole list: jet4-password-2000.mdb needs it, and a file that has
    // none opens with whatever is given.
    auto db = Database::Open(TestFile(f.file), "password");
    EXPECT_EQ(db->version(), f.file[3] == '3' ? Version::kJet3 : Version::kJet4);
    std::vector<std::string> names = db->TableNames();
    std::vector<std::string> expected;
    for (const auto& t : f.tables) expected.push_back(t.first);
    // Overflowed catalog rows are read in place, so the order may differ from the oracles'.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    for (const auto& [name, rows] : f.tables) {
      auto table = db->OpenTable(name);
      // Two separate sources must agree on the number: the rows the scan really yields and the
      // count the table reports without a scan. A deleted row that was still read would show in
      // the first.
      EXPECT_EQ(ReadAll(*table).size(), rows) << name;
      EXPECT_EQ(table->row_count_hint(), rows) << name;
    }
    // The catalog itself is a table that can be read but is not listed.
    EXPECT_GT(ReadAll(*db, "MSysObjects").size(), 5u);
  }
}

TEST(DatabaseFilesTest, EveryColumnTypeOfTheTypesTable) {
  SKIP_WITHOUT_TEST_FILES();
  auto db = Database::Open(TestFile("jet4-types.mdb"));
  auto table = db->OpenTable("table1");  // names compare without case
  EXPECT_EQ(table->name(), "Table1");
  ASSERT_EQ(table->columns().size(), 9u);
  // Types are listed in column order, so entry 6, kDateTime, is the column that FindColumn("g")
  // must find further down.
  const ColumnType types[] = {
      ColumnType::kText,     ColumnType::kText,        ColumnType::kByte,
      ColumnType::kInteger,  ColumnType::kLongInteger, ColumnType::kDouble,
      ColumnType::kDateTime, ColumnType::kCurrency,    ColumnType::kBoolean};
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(table->columns()[i].type, types[i]) << i;
  auto rows = ReadAll(*table);
  ASSERT_EQ(rows.size(), 2u);
  const auto& r = rows[0];
  // std::get throws when a cell holds another alternative, so these lines check the type a cell is
  // read as along with its value.
  EXPECT_EQ(std::get<std::string>(r[0]), "abcdefg");
  EXPECT_EQ(std::get<std::string>(r[1]), "hijklmnop");
  EXPECT_EQ(std::get<std::int64_t>(r[2]), 2);
  EXPECT_EQ(std::get<std::int64_t>(r[3]), 222);
  EXPECT_EQ(std::get<std::int64_t>(r[4]), 333333333);
  // Exact equality is meant: the file stores a double, and the literal rounds to the same nearest
  // double, so no tolerance is needed.
  EXPECT_EQ(std::get<double>(r[5]), 444.555);
  EXPECT_EQ(Text(r[6]), "1974-09-21 00:00:00");
  // Currency is a whole number of ten-thousandths: 35000 / 10000 is 3.5.
  EXPECT_EQ(std::get<Currency>(r[7]).scaled, 35000);
  EXPECT_EQ(std::get<bool>(r[8]), true);
  EXPECT_EQ(std::get<bool>(rows[1][8]), false);
  EXPECT_TRUE(table->columns()[2].fixed);
  EXPECT_FALSE(table->columns()[0].fixed);
  EXPECT_EQ(table->columns()[0].length, 100u);  // Text(50): two bytes a character
  // A column is found by its zero-based place. A missing one gives -1, while a missing table
  // throws NotFoundError, so callers must test the index before they use it.
  EXPECT_EQ(table->FindColumn("g"), 6);
  EXPECT_EQ(table->FindColumn("nope"), -1);
  EXPECT_THROW(db->OpenTable("NoSuchTable"), NotFoundError);
}

TEST(DatabaseFilesTest, DecimalTextAndFixedText) {
  SKIP_WITHOUT_TEST_FILES();
  auto db = Database::Open(TestFile("jet4-decimal.mdb"));
  auto rows = ReadAll(*db, "test");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Text(rows[0][0]), "some data");
  // The sign is held apart from the digits: -1 is negative with low 1, not a two's complement
  // number.
  const auto& minus_one = std::get<Decimal>(rows[0][5]);
  EXPECT_TRUE(minus_one.negative);
  EXPECT_EQ(minus_one.low, 1u);
  EXPECT_EQ(minus_one.precision, 18);
  EXPECT_EQ(Text(rows[0][4]), "4");

  db = Database::Open(TestFile("jet4-unicode.mdb"));
  rows = ReadAll(*db, "Table");
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(Text(rows[0][1]), "only ascii chars");  // compressed
  // The comparison is byte for byte, so the literals outside ASCII match only if the compiler
  // keeps them in the encoding that Text gives.
  EXPECT_EQ(Text(rows[1][1]), "ääkkösiä");
  EXPECT_EQ(Text(rows[2][1]), "Мир");  // plain UCS-2

  db = Database::Open(TestFile("jet4-fixed-text.mdb"));
  rows = ReadAll(*db, "users");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Text(rows[0][8]), "N");
  EXPECT_EQ(Text(rows[1][2]), "X03MO1qnZdYdgyfeuILPmQ==");
  EXPECT_EQ(Text(rows[1][9]), "2009-10-22 03:57:13");

  db = Database::Open(TestFile("jet3-indexcodes.mdb"));
  rows = ReadAll(*db, "Table6");
  bool found = false;
  // Dates count days from 1899-12-30, and before that day the fraction still runs forward within
  // the day. This one is 94 days earlier, about -94.43: day -94, then 0.43 of a day, which is
  // 10:19:15. Taken as a plain sum it would come out as 1899-09-26 13:40:45.
  for (const auto& row : rows) found = found || Text(row[1]) == "1899-09-27 10:19:15";
  EXPECT_TRUE(found) << "negative date with a time part";
}

TEST(DatabaseFilesTest, DeletedAndAddedColumnsAndOverflowRows) {
  SKIP_WITHOUT_TEST_FILES();
  auto db = Database::Open(TestFile("jet4-deleted-cols.mdb"));
  auto rows = ReadAll(*db, "Table1");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Text(rows[1][0]), "3");
  EXPECT_EQ(Text(rows[1][1]), "5");
  EXPECT_EQ(Text(rows[1][3]), "bar2");

  // Overflow rows are read where their header row stands: row1 ... row7 in order. Rows
  // written before columns were added carry fewer columns; those read as NULL.
  db = Database::Open(TestFile("jet4-overflow.mdb"));
  rows = ReadAll(*db, "Table1");
  ASSERT_EQ(rows.size(), 7u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The first cell that is not NULL identifies the row, because leading columns may be NULL. If
    // a whole row were NULL, this stays empty, substr still accepts it, and the comparison fails
    // as it should.
    std::string first;
    for (const Value& v : rows[i]) {
      if (!IsNull(v)) {
        first = Text(v);
        break;
      }
    }
    // Four characters are enough for one-digit numbers: i = 2 expects "row3". With ten rows or
    // more the length would have to grow.
    EXPECT_EQ(first.substr(0, 4), "row" + std::to_string(i + 1)) << first;
  }
  // The same column is looked at in two rows: the third has a value there, the first has none and
  // must give NULL rather than a neighbour's bytes.
  EXPECT_EQ(Text(rows[2][7]), "row3col9");
  EXPECT_TRUE(IsNull(rows[0][7]));
}

// Reading into reused values, and coming back to rows by position, give what a plain scan
// gives: overflow rows, Jet 3 offsets and memo chains included.
TEST(DatabaseFilesTest, CursorReadsIntoReusedValuesAndReturnsToRows) {
  SKIP_WITHOUT_TEST_FILES();
  const std::pair<const char*, const char*> tables[] = {
      {"jet4-overflow.mdb", "Table1"},       {"jet4-512rows.mdb", "Table1"},
      {"jet3-memo-ole.mdb", "MSP_PROJECTS"}, {"jet4-memo-ole.mdb", "MSP_PROJECTS"},
      {"jet4-unicode.mdb", "Table"},         {"jet3-indexcodes.mdb", "Table1"}};
  for (const auto& [file, name] : tables) {
    auto db = Database::Open(TestFile(file));
    auto table = db->OpenTable(name);
    const auto expected = ReadAll(*table);
    const std::size_t columns = table->columns().size();
    auto cursor = table->Rows();
    // These values are not reset between rows, so each Read has to replace whatever the row before
    // left, also when a NULL or a shorter text follows a long one.
    std::vector<Value> reused(columns);
    std::vector<std::uint64_t> positions;
    for (std::size_t r = 0; cursor->Next(); ++r) {
      // Stops before expected[r] would be read past its end, should the cursor yield more rows
      // than the scan. The size check after the loop catches the opposite, too few rows.
      ASSERT_LT(r, expected.size()) << file;
      for (std::size_t i = 0; i < columns; ++i) {
        cursor->Read(i, reused[i]);
        EXPECT_EQ(reused[i], expected[r][i]) << file << " row " << r << " column " << i;
      }
      positions.push_back(cursor->Position());
    }
    ASSERT_EQ(positions.size(), expected.size()) << file;
    // Walks backwards, so that each Seek goes against the order of the scan. The test comes before
    // the decrement: 3 positions give r = 2, 1, 0, and an empty list gives no pass and no wrap
    // below zero.
    for (std::size_t r = positions.size(); r-- > 0;) {
      cursor->Seek(positions[r]);
      for (std::size_t i = 0; i < columns; ++i)
        EXPECT_EQ(cursor->Get(i), expected[r][i]) << file << " row " << r;
    }
    // Neither number is a position that Next led to, and Seek must refuse both. Only the base
    // class Error is asked for, so the exact kind is left open.
    EXPECT_THROW(cursor->Seek(std::uint64_t{1} << 40), Error) << file;
    EXPECT_THROW(cursor->Seek(0xFFFF), Error) << file;
  }
}

TEST(DatabaseFilesTest, MemoAndOleInlineSinglePageAndChained) {
  SKIP_WITHOUT_TEST_FILES();
  auto jet3 = Database::Open(TestFile("jet3-memo-ole.mdb"));
  auto jet4 = Database::Open(TestFile("jet4-memo-ole.mdb"));
  auto rows3 = ReadAll(*jet3, "MSP_PROJECTS");
  auto rows4 = ReadAll(*jet4, "MSP_PROJECTS");
  ASSERT_EQ(rows3.size(), 1u);
  ASSERT_EQ(rows4.size(), 1u);
  auto table = jet4->OpenTable("MSP_PROJECTS");
  int author = table->FindColumn("PROJ_PROP_AUTHOR");
  int binary = table->FindColumn("RESERVED_BINARY_DATA");
  // FindColumn gives -1 for a missing column, which would become a huge index below, so the test
  // stops here instead.
  ASSERT_GE(author, 0);
  ASSERT_GE(binary, 0);
  EXPECT_EQ(table->columns()[static_cast<std::size_t>(binary)].type, ColumnType::kOle);
  EXPECT_EQ(std::get<std::string>(rows4[0][author]).size(), 348u);
  // 22970 bytes do not fit one 4096-byte page: at least six are needed, so the right size shows
  // that the pieces were followed to the end and joined.
  EXPECT_EQ(std::get<Bytes>(rows4[0][binary]).size(), 22970u);
  // The same content in both formats, chunked differently.
  ASSERT_EQ(rows3[0].size(), rows4[0].size());
  for (std::size_t i = 0; i < rows3[0].size(); ++i) {
    EXPECT_EQ(Text(rows3[0][i]), Text(rows4[0][i])) << table->columns()[i].name;
  }
}

TEST(DatabasePasswordTest, PasswordRules) {
  SKIP_WITHOUT_TEST_FILES();
  const std::string file = TestFile("jet4-password-2000.mdb");
  EXPECT_EQ(ReadAll(*Database::Open(file, "password"), "Table1").size(), 3u);
  // Passwords compare exactly, letter case included.
  const char* wrong[] = {"", "Password", "passwor", "password ", "Zq7-guess"};
  // The near misses matter most: "passwor" would pass if only a prefix were compared, and
  // "password " if trailing blanks were dropped.
  for (const char* pw : wrong) EXPECT_THROW(Database::Open(file, pw), PasswordError) << pw;
  // The text of the error must not repeat what was typed. "Zq7" is odd enough not to occur in a
  // message by chance, and the loop above has already shown that this password throws.
  try {
    Database::Open(file, "Zq7-guess");
  } catch (const PasswordError& e) {
    EXPECT_EQ(std::string(e.what()).find("Zq7"), std::string::npos) << e.what();
  }
  for (const char* f : {"jet4-nopw-2000.mdb", "jet4-nopw-2003.mdb", "jet3-deltest.mdb"}) {
    EXPECT_NO_THROW(Database::Open(TestFile(f)));
    EXPECT_NO_THROW(Database::Open(TestFile(f), "anything"));
  }
}

// Encrypts pages 1.. as "Encrypt Database" does, with `key` in the header.
std::vector<std::uint8_t> EncryptPages(std::vector<std::uint8_t> bytes, std::uint32_t key) {
  // The byte at 0x14 tells the formats apart, and the page size follows from it: 2048 bytes for
  // Jet 3, 4096 for Jet 4.
  const Version version = bytes[0x14] == 0 ? Version::kJet3 : Version::kJet4;
  const std::size_t page_size = version == Version::kJet3 ? 2048 : 4096;
  // The mask undoes itself when applied twice: this call uncovers the header, the key is written
  // in plain, and the second call covers it again. A key written straight into the masked bytes
  // would be read back as another number.
  ApplyHeaderMask(version, bytes.data());
  std::memcpy(&bytes[0x3E], &key, 4);
  ApplyHeaderMask(version, bytes.data());
  // Page 0 is left out, since it holds the key a reader needs first. The division rounds down, so
  // a last partial page would stay as it is.
  for (std::uint32_t page = 1; page < bytes.size() / page_size; ++page) {
    std::uint32_t k = key ^ page;
    // Each page has a key of its own, the header's key XOR the page number, low byte first. With
    // 0x12345678, page 1 gets 0x12345679, which is the bytes 79 56 34 12.
    std::uint8_t page_key[4] = {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k >> 8),
                                static_cast<std::uint8_t>(k >> 16),
                                static_cast<std::uint8_t>(k >> 24)};
    // RC4 is its own inverse, so the same call encrypts here and would decrypt. It starts afresh
    // for each page, which lets a page be read without those before it.
    Rc4Apply(page_key, 4, bytes.data() + page * page_size, page_size);
  }
  return bytes;
}

// Encrypted pages are kept within the cache's limit as plain ones are: read whole, and with a
// limit far below the file's size, given back and decrypted again when read again.
TEST(DatabaseEncryptionTest, ReadsRc4EncryptedPages) {
  SKIP_WITHOUT_TEST_FILES();
  for (const char* f : {"jet4-types.mdb", "jet4-memo-ole.mdb", "jet3-memo-ole.mdb"}) {
    auto plain = Database::Open(MemorySource(ReadTestFile(f)));
    // 64 KiB holds 16 pages of 4096 bytes or 32 of 2048, so a larger table pushes its own earlier
    // pages out during a scan.
    for (std::size_t limit : {std::size_t{0}, std::size_t{64 * 1024}}) {
      auto encrypted =
          Database::Open(MemorySource(EncryptPages(ReadTestFile(f), 0x12345678)), "", limit);
      ASSERT_EQ(encrypted->TableNames(), plain->TableNames());
      std::size_t rows = 0;
      for (const std::string& name : plain->TableNames()) {
        auto a = ReadAll(*plain, name);
        EXPECT_EQ(a, ReadAll(*encrypted, name)) << f << " " << name << " " << limit;
        // The second scan meets pages in both states, still held and given back. A page decrypted
        // twice, or not at all, would differ from the plain rows.
        EXPECT_EQ(a, ReadAll(*encrypted, name)) << f << " " << name << " " << limit << " again";
        rows += a.size();
      }
      // Two empty results are equal as well, so some rows must have been read for the comparisons
      // to prove anything.
      EXPECT_GT(rows, 0u) << f;
    }
  }
}

// Database::Open takes UTF-8 in a std::string, whereas u8string gives char8_t, hence the copy byte
// by byte. On Windows p.string() would use the system code page and could lose Cyrillic letters.
std::string Utf8Of(const std::filesystem::path& p) {
  std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

// The test files are read-only; the copies must not be (Windows cannot delete those).
void CopyWritable(const std::filesystem::path& from, const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  // A target left from an earlier copy may be read-only, and overwriting it would then fail.
  if (fs::exists(to)) fs::permissions(to, fs::perms::owner_write, fs::perm_options::add);
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  // The copy takes over the read-only state of its source, so it is made writable once more here.
  fs::permissions(to, fs::perms::owner_write, fs::perm_options::add);
}

// Puts a copy of `from` in the place of `to`, which may be open, as update-database.cmd does:
// an open file cannot be overwritten on Windows, so it is moved aside, then the new one in.
void ReplaceByRename(const std::filesystem::path& from, const std::filesystem::path& to) {
  namespace fs = std::filesystem;
  // Gives each file moved aside a name of its own, ".old1", ".old2" and so on: an earlier one may
  // still be there while a reader holds it open.
  static int replaced = 0;
  fs::path fresh = to, aside = to;
  fresh += ".new";
  aside += ".old" + std::to_string(++replaced);
  // The copy is finished under another name first, so `to` is never seen half written. The old
  // file must be moved away before the new one takes its name.
  CopyWritable(from, fresh);
  fs::rename(to, aside);
  fs::rename(fresh, to);
  fs::remove(aside);  // still read where open: gone when the last reader lets it go
}

TEST(DatabaseFileTest, RefreshRereadsAChangedFileAtAUnicodePath) {
  SKIP_WITHOUT_TEST_FILES();
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / fs::path(u8"kaldora-jet-тест");
  // += extends the last name of the path, where / would add a folder inside it.
  dir += "-" + std::to_string(std::random_device{}());  // other test runs may share the folder
  fs::create_directories(dir);
  fs::path file = dir / fs::path(u8"справочник.mdb");
  CopyWritable(fs::path(TestFile("jet4-nopw-2000.mdb")), file);
  {
    // The database lives in a block of its own, so that its file is closed before the folder is
    // removed; Windows does not remove a file that is open.
    auto db = Database::Open(Utf8Of(file));
    EXPECT_EQ(db->TableNames(), std::vector<std::string>{"Table1"});
    EXPECT_FALSE(db->Refresh());
    // Replaced while open.
    ReplaceByRename(fs::path(TestFile("jet4-types.mdb")), file);
    EXPECT_TRUE(db->Refresh());
    EXPECT_EQ(db->TableNames().size(), 4u);
    EXPECT_EQ(ReadAll(*db, "Table1").size(), 2u);
    // The refresh that took the new file must also have taken its size and time, or each later
    // call would report a change again.
    EXPECT_FALSE(db->Refresh());
    // A refresh that fails leaves the database as it was.
    const fs::path not_a_database = dir / "not-a-database";
    { std::ofstream(not_a_database, std::ios::binary) << "not a database"; }
    // The stream above is a temporary in its own statement, so its text is flushed and the file
    // closed before it is copied.
    ReplaceByRename(not_a_database, file);
    EXPECT_THROW(db->Refresh(), FormatError);
    // The four tables of the file before are still listed: the new content has to be checked
    // before the old state is given up.
    EXPECT_EQ(db->TableNames().size(), 4u);
  }
  fs::remove_all(dir);
  EXPECT_THROW(Database::Open(Utf8Of(file)), IoError);
}

// Another program may write the file while it is open: a scan then ends in IoError, never
// in a mixture of old and new rows, a crash, or FormatError.
TEST(DatabaseFileTest, FileChangedWhileOpenFailsTheScan) {
  SKIP_WITHOUT_TEST_FILES();
  namespace fs = std::filesystem;
  // Other test runs may share the folder.
  const fs::path file = fs::temp_directory_path() /
                        ("kaldora-jet-changed-" + std::to_string(std::random_device{}()) + ".mdb");
  CopyWritable(fs::path(TestFile("jet4-types.mdb")), file);
  const std::vector<std::uint8_t> bytes = ReadTestFile("jet4-types.mdb");
  ASSERT_GT(bytes.size(), 1000000u);
  {
    // The writer comes before the source: on Windows the source refuses to share writing unless
    // another program already has the file open for it.
    const EarlierWriter writer(file);
    ASSERT_TRUE(writer.good());
    auto source = OpenFileSource(Utf8Of(file));
    ASSERT_EQ(source->size(), bytes.size());
    // The places are the start, one off a page boundary (4096 * 3 + 17 = 12305), the middle, and
    // the last 300 bytes, which end exactly at the end of the file.
    const std::size_t at[] = {0, 4096 * 3 + 17, bytes.size() / 2 - 100, bytes.size() - 300};
    std::vector<std::uint8_t> read(300);
    for (std::size_t offset : at) {
      source->ReadAt(offset, read.data(), read.size());
      EXPECT_TRUE(std::equal(read.begin(), read.end(), bytes.begin() + offset)) << offset;
    }
    read.resize(bytes.size());
    source->ReadAt(0, read.data(), read.size());
    EXPECT_EQ(read, bytes);
    EXPECT_FALSE(source->Changed());
    writer.Retime();
    // The source compares with the size and time it noted when opened, so after this it refuses
    // further reads. Only a new source, as Refresh brings, reads the file again.
    EXPECT_TRUE(source->Changed());
    EXPECT_THROW(source->ReadAt(0, read.data(), 300), IoError);
  }
  for (const char* name : {"jet4-types.mdb", "jet4-nopw-2000.mdb"}) {
    CopyWritable(fs::path(TestFile(name)), file);
    // This database is a temporary, closed at the end of the statement. Kept open on Windows, it
    // would shut out the writer made next.
    const std::size_t rows = ReadAll(*Database::Open(Utf8Of(file)), "Table1").size();
    const EarlierWriter writer(file);
    auto db = Database::Open(Utf8Of(file));
    writer.Retime();
    EXPECT_THROW(ReadAll(*db, "Table1"), IoError) << name;
    EXPECT_TRUE(db->Refresh());
    EXPECT_EQ(ReadAll(*db, "Table1").size(), rows) << name;
  }
  for (std::size_t cut : {std::size_t{3 * 4096}, bytes.size() / 2}) {
    CopyWritable(fs::path(TestFile("jet4-types.mdb")), file);
    auto db = Database::Open(Utf8Of(file));
    // The table is opened before the cut, so its definition has been read and the scan itself has
    // to notice the change.
    auto table = db->OpenTable("Table1");
#ifdef _WIN32
    // Held open, the file lets no other program write into it.
    EXPECT_THROW(fs::resize_file(file, cut), fs::filesystem_error) << cut;
    EXPECT_EQ(ReadAll(*table).size(), ReadAll(*Database::Open(Utf8Of(file)), "Table1").size());
#else
    // The cut changes the size, so the next read from the file finds another stamp and throws
    // FileChangedError, which is an IoError.
    fs::resize_file(file, cut);
    EXPECT_THROW(ReadAll(*table), IoError) << cut;
#endif
  }
  fs::remove(file);
}

TEST(DatabaseFilesTest, SingleDamagedBytesGiveFormatErrors) {
  SKIP_WITHOUT_TEST_FILES();
  const std::vector<std::uint8_t> original = ReadTestFile("jet4-types.mdb");
  // One byte to overwrite, and a piece of text that the FormatError must contain. The fourth entry
  // has only placeholders for offset and value, which are filled in below, so it must stay at
  // index 3.
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint8_t value;
    const char* message_part;
  } cases[] = {
      {"version byte", 0x14, 0x03, "Access 2007"},
      {"catalog page type", 2 * 4096, 0x01, "not a table definition"},
      {"catalog column count", 2 * 4096 + 0x2E, 0x7F, "shorter than its"},
      {"catalog usage map kind", 0, 0, "usage map"},
  };
  // The catalog's owned-pages map row: find it from the definition.
  std::uint32_t map_pointer;
  // The pointer holds a row number in its low byte and a page number in the three above:
  // 0x00000501 would be row 1 of page 5.
  std::memcpy(&map_pointer, &original[2 * 4096 + 0x37], 4);
  std::size_t map_page = map_pointer >> 8;
  std::uint16_t entry;
  // The page's row table starts at 0x0E with two bytes a row, so row 1 has its entry at 0x10.
  std::memcpy(&entry, &original[map_page * 4096 + 0x0E + 2 * (map_pointer & 0xFF)], 2);
  // The low 13 bits of an entry are the row's offset in the page, the upper three are flags:
  // 0x4F00 gives 0x0F00. The first byte of the row found there is the map's kind.
  cases[3].offset = map_page * 4096 + (entry & 0x1FFF);
  cases[3].value = 0x07;
  for (const Case& c : cases) {
    // Each case starts from an undamaged copy, so an error can come only from its own byte.
    std::vector<std::uint8_t> bytes = original;
    bytes[c.offset] = c.value;
    try {
      Database::Open(MemorySource(std::move(bytes)));
      // Reached only when nothing was thrown, which would otherwise pass unnoticed. An exception
      // of another type is not caught here and fails the test by itself.
      ADD_FAILURE() << c.what << ": opened";
    } catch (const FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
  // Cut after the catalog's definition page: the catalog's rows are missing.
  std::vector<std::uint8_t> cut(original.begin(), original.begin() + 3 * 4096);
  try {
    Database::Open(MemorySource(std::move(cut)));
    ADD_FAILURE() << "truncated file opened";
  } catch (const FormatError& e) {
    EXPECT_NE(std::string(e.what()).find("beyond the end of the file"), std::string::npos)
        << e.what();
  }
}

TEST(DatabaseFileTest, OpenErrors) {
  EXPECT_THROW(Database::Open(MemorySource({})), FormatError);
  // 8192 bytes are two whole Jet 4 pages, so here the content has to be refused, while the empty
  // buffer above is refused for its length.
  EXPECT_THROW(Database::Open(MemorySource(std::vector<std::uint8_t>(8192, 0))), FormatError);
  EXPECT_THROW(Database::Open(std::string(KALDORA_SHARED_DIR) + "/no-such-file.mdb"), IoError);
}

}  // namespace
}  // namespace jet
