#include "jet/row_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "jet/errors.h"
#include "jet/usage_map.h"

namespace jet {
namespace {

using ByteList = std::vector<std::uint8_t>;

// A small Jet 4 "file" in memory: page 0 is left empty, the other pages are built by tests.
struct MemoryFile {
  explicit MemoryFile(std::size_t pages, Version version = Version::kJet4)
      : page_size(version == Version::kJet3 ? 2048 : 4096), bytes(pages * page_size, 0) {
    header.version = version;
    header.page_size = page_size;
  }
  std::uint8_t* Page(std::uint32_t n) { return bytes.data() + n * page_size; }
  // Makes page `n` a data page of `owner` holding `rows` (row 0 at the end of the page).
  void PutDataPage(std::uint32_t n, std::uint32_t owner, const std::vector<ByteList>& rows,
                   const std::vector<std::uint16_t>& flags = {}) {
    std::uint8_t* p = Page(n);
    p[0] = 0x01;
    p[1] = 0x01;
    for (int i = 0; i < 4; ++i) p[4 + i] = static_cast<std::uint8_t>(owner >> (8 * i));
    std::size_t count_at = header.version == Version::kJet3 ? 0x08 : 0x0C;
    p[count_at] = static_cast<std::uint8_t>(rows.size());
    std::size_t end = page_size;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      std::size_t start = end - rows[i].size();
      std::copy(rows[i].begin(), rows[i].end(), p + start);
      std::uint16_t entry = static_cast<std::uint16_t>(start | (i < flags.size() ? flags[i] : 0));
      p[count_at + 2 + 2 * i] = static_cast<std::uint8_t>(entry);
      p[count_at + 3 + 2 * i] = static_cast<std::uint8_t>(entry >> 8);
      end = start;
    }
    const std::size_t free = end - (count_at + 2 + 2 * rows.size());  // as Jet keeps it
    p[2] = static_cast<std::uint8_t>(free);
    p[3] = static_cast<std::uint8_t>(free >> 8);
  }
  // Pages over the bytes as they are now (a page once read is kept).
  Pages MakePages() const { return Pages(source, header); }

  std::size_t page_size;
  ByteList bytes;
  Header header;

 private:
  struct Borrowed final : FileSource {
    explicit Borrowed(const ByteList& b) : bytes(b) {}
    std::size_t size() const override { return bytes.size(); }
    void ReadAt(std::size_t offset, std::uint8_t* into, std::size_t length) const override {
      std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                bytes.begin() + static_cast<std::ptrdiff_t>(offset + length), into);
    }
    const ByteList& bytes;
  } source{bytes};
};

ByteList LongValueHeader(std::uint32_t length, std::uint8_t kind, std::uint32_t pointer) {
  return {static_cast<std::uint8_t>(length),
          static_cast<std::uint8_t>(length >> 8),
          static_cast<std::uint8_t>(length >> 16),
          kind,
          static_cast<std::uint8_t>(pointer),
          static_cast<std::uint8_t>(pointer >> 8),
          static_cast<std::uint8_t>(pointer >> 16),
          static_cast<std::uint8_t>(pointer >> 24),
          0,
          0,
          0,
          0};
}

TEST(RowReaderTest, Jet4RowWithFixedAndVariableColumns) {
  // 3 columns: 0 fixed Long at 0, 1 variable (slot 0), 2 variable (slot 1, empty).
  ByteList row = {3,    0,          // column count
                  0x2A, 0, 0,   0,  // Long 42
                  'h',  0, 'i', 0,  // slot 0
                  10,   0,          // end of data (slot 2 start)
                  10,   0,          // slot 1 start
                  6,    0,          // slot 0 start
                  2,    0,          // 2 slots
                  0b011};           // columns 0 and 1 not null
  RowReader r;
  r.Parse(Version::kJet4, row.data(), row.size(), true);
  EXPECT_EQ(r.column_count(), 3);
  EXPECT_EQ(r.var_count(), 2);
  EXPECT_TRUE(r.Bit(0));
  EXPECT_TRUE(r.Bit(1));
  EXPECT_FALSE(r.Bit(2));
  EXPECT_FALSE(r.Bit(9));  // a column added after the row was written
  std::size_t start, end;
  ASSERT_TRUE(r.VarSpan(0, start, end));
  EXPECT_EQ(start, 6u);
  EXPECT_EQ(end, 10u);
  ASSERT_TRUE(r.VarSpan(1, start, end));
  EXPECT_EQ(start, end);
  EXPECT_FALSE(r.VarSpan(2, start, end));
  ColumnLayout fixed;
  fixed.fixed = true;
  fixed.fixed_offset = 0;
  fixed.fixed_size = 4;
  r.FixedSpan(fixed, start, end);
  EXPECT_EQ(start, 2u);

  // A slot offset pointing past the variable data, or a fixed value past it.
  ByteList broken = row;
  broken[14] = 40;
  r.Parse(Version::kJet4, broken.data(), broken.size(), true);
  EXPECT_THROW(r.VarSpan(0, start, end), FormatError);
  fixed.fixed_offset = 7;
  EXPECT_THROW(r.FixedSpan(fixed, start, end), FormatError);
  // A slot count larger than the row.
  broken = row;
  broken[16] = 200;
  EXPECT_THROW(r.Parse(Version::kJet4, broken.data(), broken.size(), true), FormatError);
  // A column count whose null mask does not fit.
  broken = row;
  broken[1] = 0x40;
  EXPECT_THROW(r.Parse(Version::kJet4, broken.data(), broken.size(), true), FormatError);
}

TEST(RowReaderTest, Jet3OffsetsAbove255UseTheJumpTable) {
  // 2 columns, both variable: slot 0 = 300 bytes from offset 1, slot 1 = 5 bytes.
  const std::size_t data_end = 1 + 300 + 5;  // 306
  ByteList row(data_end, 'x');
  row[0] = 2;
  // Tail, front to back: offsets of slot 2 (EOD), 1, 0 as low bytes; jump table; V; mask.
  row.push_back(static_cast<std::uint8_t>(data_end & 0xFF));  // EOD 306 -> 0x32 + 256
  row.push_back(static_cast<std::uint8_t>(301 & 0xFF));       // slot 1 at 301 -> 0x2D + 256
  row.push_back(1);                                           // slot 0 at 1
  row.push_back(1);                                           // jump: from slot 1 on, +256
  row.push_back(2);                                           // V
  row.push_back(0b11);                                        // mask
  ASSERT_EQ((row.size() - 1) / 256, 1u);
  RowReader r;
  r.Parse(Version::kJet3, row.data(), row.size(), true);
  EXPECT_EQ(r.var_count(), 2);
  std::size_t start, end;
  ASSERT_TRUE(r.VarSpan(0, start, end));
  EXPECT_EQ(start, 1u);
  EXPECT_EQ(end, 301u);
  ASSERT_TRUE(r.VarSpan(1, start, end));
  EXPECT_EQ(start, 301u);
  EXPECT_EQ(end, 306u);
}

TEST(RowReaderTest, Jet3ShortRowHasNoJumpTable) {
  ByteList row = {2, 'a', 'b', 'c', 4, 3, 1, 2, 0b11};  // slots at 1 and 3, EOD 4
  RowReader r;
  r.Parse(Version::kJet3, row.data(), row.size(), true);
  std::size_t start, end;
  ASSERT_TRUE(r.VarSpan(0, start, end));
  EXPECT_EQ(end - start, 2u);
  ASSERT_TRUE(r.VarSpan(1, start, end));
  EXPECT_EQ(end - start, 1u);
}

TEST(LongValueTest, InlineSingleRowAndChainedData) {
  MemoryFile file(5);
  ByteList chunk1 = {0x00, 0x04, 0, 0, 'd', 'e', 'f'};  // next: page 4 row 0
  ByteList chunk2 = {0, 0, 0, 0, 'g', 'h', 'i', 'j'};
  file.PutDataPage(3, 0x4C41564C, {ByteList{'a', 'b', 'c', 'z'}, chunk1});
  file.PutDataPage(4, 0x4C41564C, {chunk2});
  Pages pages = file.MakePages();

  ByteList inline_value = LongValueHeader(2, 0x80, 0);
  inline_value.insert(inline_value.end(), {'h', 'i'});
  EXPECT_EQ(ReadLongValue(pages, inline_value.data(), inline_value.size()), (Bytes{'h', 'i'}));

  ByteList single = LongValueHeader(3, 0x40, 0x300);  // page 3 row 0
  EXPECT_EQ(ReadLongValue(pages, single.data(), single.size()), (Bytes{'a', 'b', 'c'}));

  ByteList chain = LongValueHeader(6, 0x00, 0x301);  // page 3 row 1, then page 4 row 0
  EXPECT_EQ(ReadLongValue(pages, chain.data(), chain.size()),
            (Bytes{'d', 'e', 'f', 'g', 'h', 'i'}));

  struct Bad {
    ByteList header;
    const char* why;
  } bad[] = {
      {LongValueHeader(50, 0x80, 0), "inline longer than the row"},
      {LongValueHeader(9, 0x40, 0x300), "single row shorter than the length"},
      {LongValueHeader(100, 0x00, 0x301), "chain ends early"},
      {LongValueHeader(3, 0x40, 0x900), "page beyond the file"},
      {LongValueHeader(3, 0x40, 0x305), "row that does not exist"},
      {LongValueHeader(3, 0x21, 0x300), "unknown kind"},
      {ByteList{1, 2, 3}, "short header"},
  };
  for (const Bad& b : bad) {
    EXPECT_THROW(ReadLongValue(pages, b.header.data(), b.header.size()), FormatError) << b.why;
  }
}

// A chain that comes back to a link fails at once, not after repeating it up to the length.
TEST(LongValueTest, ChainThatLoopsFails) {
  MemoryFile file(5);
  file.PutDataPage(3, 0x4C41564C,
                   {ByteList{0x00, 0x03, 0, 0, 'x'}, ByteList{0x00, 0x04, 0, 0, 'y'}});
  file.PutDataPage(4, 0x4C41564C, {ByteList{0x01, 0x03, 0, 0, 'z'}});  // back to page 3 row 1
  Pages pages = file.MakePages();
  for (std::uint32_t start : {0x300u, 0x301u}) {  // a link to itself; a loop of two
    ByteList chain = LongValueHeader(4, 0x00, start);
    try {
      ReadLongValue(pages, chain.data(), chain.size());
      ADD_FAILURE() << "read a looping chain from " << start;
    } catch (const FormatError& e) {
      EXPECT_NE(std::string(e.what()).find("comes back to row"), std::string::npos) << e.what();
    }
  }
}

TEST(UsageMapTest, InlineAndReferenceMaps) {
  MemoryFile file(8);
  // Reference map: bitmap page 6 covers pages 0.. ; bits for pages 3 and 5.
  std::uint8_t* bitmap = file.Page(6);
  bitmap[0] = 0x05;
  bitmap[1] = 0x01;
  bitmap[4] = (1 << 3) | (1 << 5);
  ByteList inline_map = {0x00, 2, 0, 0, 0, 0b00010101, 0x00};  // start page 2: pages 2, 4, 6
  ByteList reference = {0x01, 6, 0, 0, 0, 0, 0, 0, 0};         // no map for the second span
  file.PutDataPage(1, 0, {inline_map, reference, ByteList{0x07}});
  Pages pages = file.MakePages();
  EXPECT_EQ(ReadUsageMap(pages, 0x100), (std::vector<std::uint32_t>{2, 4, 6}));
  EXPECT_EQ(ReadUsageMap(pages, 0x101), (std::vector<std::uint32_t>{3, 5}));
  EXPECT_THROW(ReadUsageMap(pages, 0x102), FormatError);  // unknown kind
  EXPECT_THROW(ReadUsageMap(pages, 0x103), FormatError);  // no such row
}

// A map is read as far as it is walked: a bitmap that the walk has not reached yet is not
// looked at, and is damage when it is.
TEST(UsageMapTest, WalkedFromAnyPageAndAskedOfOne) {
  MemoryFile file(8);
  std::uint8_t* bitmap = file.Page(6);
  bitmap[0] = 0x05;
  bitmap[4] = (1 << 3) | (1 << 5);
  Pages pages = file.MakePages();
  const ByteList inline_row = {0x00, 2, 0, 0, 0, 0b00010101};  // pages 2, 4, 6
  const ByteList reference_row = {0x01, 6,    0,    0,   0,
                                  0xEE, 0xEE, 0xEE, 0x0E};  // 3, 5; a broken second bitmap
  const UsageMap inline_map(inline_row.data(), inline_row.size());
  const UsageMap reference(reference_row.data(), reference_row.size());
  struct Case {
    const UsageMap* map;
    std::uint64_t from;
    std::uint32_t next;
  } cases[] = {
      {&inline_map, 0, 2}, {&inline_map, 3, 4},
      {&inline_map, 4, 4}, {&inline_map, 7, UsageMap::kEnd},
      {&reference, 0, 3},  {&reference, 4, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(c.map->Next(pages, c.from), c.next) << c.from;
  EXPECT_THROW(reference.Next(pages, 6), FormatError);
  for (std::uint32_t page = 0; page < 8; ++page) {
    EXPECT_EQ(inline_map.Contains(pages, page), page == 2 || page == 4 || page == 6) << page;
    EXPECT_EQ(reference.Contains(pages, page), page == 3 || page == 5) << page;
  }
  EXPECT_FALSE(inline_map.Contains(pages, 100));
}

// A map that names what the file does not have is damage, never a shorter list of pages.
TEST(UsageMapTest, MapsNamingMissingPagesFail) {
  struct Case {
    ByteList row;
    const char* why;
  } cases[] = {
      {{0x00, 2, 0, 0, 0, 0b01000000}, "an inline bit past the end of the file"},
      {{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, "an inline start page past the end"},
      {{0x01, 6, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0x0E}, "a second pointer past the end"},
      {{0x01, 2, 0, 0, 0}, "a pointer to a page that is no bitmap page"},
      {{0x01, 7, 0, 0, 0}, "a bitmap naming a page past the end"},
      {{0x02, 2, 0, 0, 0, 0x01}, "an unknown kind"},
      {{}, "an empty row"},
  };
  for (const Case& c : cases) {
    MemoryFile file(8);
    file.Page(6)[0] = 0x05;
    file.Page(7)[0] = 0x05;
    file.Page(7)[4 + 1] = 0x01;  // page 8
    Pages pages = file.MakePages();
    EXPECT_THROW(DecodeUsageMap(pages, c.row.data(), c.row.size()), FormatError) << c.why;
  }
}

TEST(UsageMapTest, OwnedPagesAreDataPagesOfTheTable) {
  MemoryFile file(6);
  ByteList map = {0x00, 3, 0, 0, 0, 0b111};  // pages 3, 4, 5
  file.PutDataPage(1, 0, {map});
  file.PutDataPage(3, 2, {ByteList{1}});
  file.PutDataPage(4, 2, {ByteList{1}});
  file.PutDataPage(5, 2, {ByteList{1}});
  Pages pages = file.MakePages();
  ASSERT_EQ(ReadUsageMap(pages, 0x100), (std::vector<std::uint32_t>{3, 4, 5}));
  for (std::uint32_t page : {3, 4, 5}) EXPECT_NO_THROW(CheckOwnedPage(pages, page, 2, "T"));
  EXPECT_THROW(CheckOwnedPage(pages, 3, 9, "T"), FormatError);  // another table's page
  file.Page(4)[0] = 0x00;
  EXPECT_THROW(CheckOwnedPage(file.MakePages(), 4, 2, "T"), FormatError);  // no data page
}

TEST(PagesTest, APartPageAtTheEndIsDamage) {
  MemoryFile file(3);
  file.bytes.resize(file.bytes.size() - 2048);
  EXPECT_THROW(file.MakePages(), FormatError);
  file.bytes.resize(file.bytes.size() - 2048);
  EXPECT_EQ(file.MakePages().count(), 2u);
}

TEST(DataPageTest, RowBoundsAndFlags) {
  MemoryFile file(3);
  file.PutDataPage(2, 7, {ByteList(10, 1), ByteList(20, 2), ByteList(5, 3)}, {0, 0xC000, 0x4000});
  Pages pages = file.MakePages();
  DataPage page(pages, 2);
  EXPECT_EQ(page.owner(), 7u);
  EXPECT_EQ(page.row_count(), 3);
  EXPECT_EQ(page.flags(1), 0xC000);
  EXPECT_EQ(page.flags(2), kRowOverflow);
  EXPECT_EQ(page.Row(0).length, 10u);
  EXPECT_EQ(page.Row(1).length, 20u);
  EXPECT_EQ(page.Row(2).length, 5u);
  EXPECT_THROW(page.Row(3), FormatError);
  // An offset into the row table, or a row count that does not fit the page.
  file.Page(2)[0x0E] = 0x05;
  file.Page(2)[0x0F] = 0x00;
  EXPECT_THROW(DataPage(file.MakePages(), 2).Row(0), FormatError);
  file.Page(2)[0x0C] = 0xFF;
  file.Page(2)[0x0D] = 0x0F;
  EXPECT_THROW(DataPage(file.MakePages(), 2), FormatError);
  EXPECT_THROW(DataPage(pages, 1), FormatError);  // not a data page
  EXPECT_THROW(DataPage(pages, 3), FormatError);  // beyond the file
}

}  // namespace
}  // namespace jet
