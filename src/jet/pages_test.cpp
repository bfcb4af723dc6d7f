#include "jet/pages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "jet/database.h"
#include "jet/header.h"
#include "jet/writer.h"
#include "testing/mdbtools.h"
#include "testing/test_files.h"

namespace jet {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLimit = 256 * 1024;
constexpr int kRows = 20000;

std::string TextOf(int i) { return "Строка " + std::to_string(i) + std::string(60 + i % 40, 'x'); }

// A file several times the limit: 20,000 rows of about 200 bytes.
fs::path LargeFile() {
  static const fs::path file = [] {
    const fs::path path = testing_support::TempTestPath("page-cache.mdb");
    DatabaseWriter w(testing_support::Utf8Path(path));
    w.BeginTable("Rows", {{"Key", ColumnType::kLongInteger}, {"Text", ColumnType::kText, 120}});
    for (int i = 0; i < kRows; ++i) w.AddRow({std::int64_t{i}, TextOf(i)});
    w.Finish();
    return path;
  }();
  return file;
}

// The file read through OpenFileSource, counting what is read.
class CountingSource final : public FileSource {
 public:
  explicit CountingSource(const fs::path& path)
      : file_(OpenFileSource(testing_support::Utf8Path(path))) {}
  std::size_t size() const override { return file_->size(); }
  bool Changed() const override { return file_->Changed(); }
  void ReadAt(std::size_t offset, std::uint8_t* into, std::size_t length) const override {
    bytes_read += length;
    file_->ReadAt(offset, into, length);
  }
  mutable std::size_t bytes_read = 0;

 private:
  std::unique_ptr<FileSource> file_;
};

std::vector<std::uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

bool SamePage(const Pages& pages, std::uint32_t number, const std::vector<std::uint8_t>& file) {
  const std::uint8_t* page = pages.Page(number);
  return std::equal(page, page + pages.page_size(),
                    file.begin() + std::size_t{number} * pages.page_size());
}

// Pages read in order: about the limit stays in memory, a scan's reads grow but stay within a
// quarter of it, and a page given back is read again, the same; a held page is not given back.
TEST(PagesTest, KeepsTheLimitReadsAheadAndReadsGivenBackPagesAgain) {
  const std::vector<std::uint8_t> file = Bytes(LargeFile());
  CountingSource source(LargeFile());
  const Header header = ReadHeader(file.data(), file.size());
  const Pages pages(source, header, kLimit);
  ASSERT_GT(file.size(), 8 * kLimit);
  ASSERT_TRUE(SamePage(pages, 1, file));
  const PageHold held(pages, 1);
  for (std::uint32_t n = 2; n < pages.count(); ++n) ASSERT_TRUE(SamePage(pages, n, file)) << n;
  EXPECT_EQ(source.bytes_read, file.size());  // each page once
  EXPECT_GT(pages.longest_read(), 4 * pages.page_size());
  EXPECT_LE(pages.longest_read(), kLimit / 4);
  EXPECT_LE(pages.peak_resident(), kLimit + pages.longest_read());
  EXPECT_LE(pages.resident(), kLimit);

  const std::size_t before = source.bytes_read;
  EXPECT_TRUE(SamePage(pages, 1, file));
  EXPECT_EQ(source.bytes_read, before);
  EXPECT_TRUE(SamePage(pages, pages.count() / 2, file));
  EXPECT_GT(source.bytes_read, before);
  EXPECT_THROW(pages.Page(pages.count()), FormatError);
}

struct Opened {
  CountingSource* source;
  std::unique_ptr<Database> db;
  std::unique_ptr<Table> table;
};

Opened Open() {
  auto source = std::make_unique<CountingSource>(LargeFile());
  Opened o{source.get(), Database::Open(std::move(source), "", kLimit), nullptr};
  o.table = o.db->OpenTable("Rows");
  return o;
}

void ExpectRow(RowCursor& rows, int i) {
  EXPECT_EQ(std::get<std::int64_t>(rows.Get(0)), i);
  EXPECT_EQ(std::get<std::string>(rows.Get(1)), TextOf(i));
}

// A row a scan passed long ago is read from the file again, the same.
TEST(PagesTest, ACursorComesBackToRowsGivenBack) {
  Opened o = Open();
  auto rows = o.table->Rows();
  std::vector<std::uint64_t> positions;
  for (int i = 0; rows->Next(); ++i) {
    ExpectRow(*rows, i);
    positions.push_back(rows->Position());
  }
  ASSERT_EQ(positions.size(), std::size_t{kRows});
  const std::size_t scanned = o.source->bytes_read;
  for (int i : {0, 1, kRows / 2, kRows - 1, 5}) {
    rows->Seek(positions[static_cast<std::size_t>(i)]);
    ExpectRow(*rows, i);
  }
  EXPECT_GT(o.source->bytes_read, scanned);
}

// The page a cursor is on stays in memory while other cursors pass the whole file, and a
// page read again after it was given back comes from the same file or not at all. (A page
// given back faults when read: a cursor whose page was let go ends the test.)
TEST(PagesTest, ACursorsPageOutlastsOtherScansAndAChangedFileIsNotReadAgain) {
  const testing_support::EarlierWriter writer(LargeFile());
  ASSERT_TRUE(writer.good());
  Opened o = Open();
  auto first = o.table->Rows();
  ASSERT_TRUE(first->Next());
  auto middle = o.table->Rows();
  for (int i = 0; i <= kRows / 2; ++i) ASSERT_TRUE(middle->Next());
  for (int pass = 0; pass < 2; ++pass) {
    auto rows = o.table->Rows();
    int count = 0;
    while (rows->Next()) ++count;
    EXPECT_EQ(count, kRows);
    ExpectRow(*first, 0);
    ExpectRow(*middle, kRows / 2);
  }
  ASSERT_TRUE(first->Next());
  ExpectRow(*first, 1);

  writer.Retime();
  ExpectRow(*middle, kRows / 2);  // held: nothing to read
  auto again = o.table->Rows();
  EXPECT_THROW(while (again->Next()){}, IoError);
}

}  // namespace
}  // namespace jet
