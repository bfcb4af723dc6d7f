#include "jet/lazy_file_source.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "jet/database.h"
#include "jet/writer.h"
#include "testing/mdbtools.h"

namespace jet {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLimit = 256 * 1024;
constexpr int kRows = 20000;

std::string TextOf(int i) { return "Строка " + std::to_string(i) + std::string(60 + i % 40, 'x'); }

// A file several times the limit: 20,000 rows of about 200 bytes.
fs::path LargeFile() {
  static const fs::path file = [] {
    const fs::path path = testing_support::TempTestPath("lazy-source.mdb");
    DatabaseWriter w(testing_support::Utf8Path(path));
    w.BeginTable("Rows", {{"Key", ColumnType::kLongInteger}, {"Text", ColumnType::kText, 120}});
    for (int i = 0; i < kRows; ++i) w.AddRow({std::int64_t{i}, TextOf(i)});
    w.Finish();
    return path;
  }();
  return file;
}

void ExpectRow(RowCursor& rows, int i) {
  EXPECT_EQ(std::get<std::int64_t>(rows.Get(0)), i);
  EXPECT_EQ(std::get<std::string>(rows.Get(1)), TextOf(i));
}

struct Opened {
  LazyFileSource* source;
  std::unique_ptr<Database> db;
  std::unique_ptr<Table> table;
};

Opened Open() {
  auto source = OpenLazyFileSource(testing_support::Utf8Path(LargeFile()), kLimit);
  Opened o{source.get(), Database::Open(std::move(source)), nullptr};
  o.table = o.db->OpenTable("Rows");
  return o;
}

// A scan keeps about the limit in memory and gives back what it passed; a row it passed is
// read from the file again, the same.
TEST(LazyFileSource, ScanKeepsTheLimitAndReadsPassedRowsAgain) {
  Opened o = Open();
  ASSERT_GT(o.source->size(), 8 * kLimit);
  auto rows = o.table->Rows();
  std::vector<std::uint64_t> positions;
  for (int i = 0; rows->Next(); ++i) {
    ExpectRow(*rows, i);
    positions.push_back(rows->Position());
  }
  ASSERT_EQ(positions.size(), std::size_t{kRows});
  const std::size_t bound = kLimit + 2 * o.source->read_ahead();
  EXPECT_LE(o.source->peak_resident(), bound);
  EXPECT_LE(o.source->resident(), bound);
  for (int i : {0, 1, kRows / 2, kRows - 1, 5}) {
    rows->Seek(positions[static_cast<std::size_t>(i)]);
    ExpectRow(*rows, i);
  }
  EXPECT_LE(o.source->peak_resident(), bound);
}

// The page a cursor is on stays in memory while other cursors pass the whole file, and a
// page read again after it was given back comes from the same file or not at all. (A page
// given back faults when read: a cursor whose page was let go ends the test.)
TEST(LazyFileSource, ACursorsPageOutlastsOtherScansAndAChangedFileIsNotReadAgain) {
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

  fs::last_write_time(LargeFile(), fs::last_write_time(LargeFile()) - std::chrono::hours(1));
  ExpectRow(*middle, kRows / 2);  // held: nothing to read
  auto again = o.table->Rows();
  EXPECT_THROW(while (again->Next()) {}, IoError);
}

}  // namespace
}  // namespace jet
