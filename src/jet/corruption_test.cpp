// Damaged copies of every test file: each must open and read to the end, or fail with a
// jet::Error; never crash, hang or read outside the file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "jet/database.h"
#include "jet/writer.h"
#include "testing/test_files.h"

namespace jet {
namespace {

using testing_support::AllTestFiles;
using testing_support::BorrowedSource;

// Opens and reads every value of every table (system tables too); returns false if a
// jet::Error stopped it.
bool ReadEverything(const std::uint8_t* data, std::size_t size) {
  try {
    auto db = Database::Open(std::make_unique<BorrowedSource>(data, size), "password");
    std::vector<std::string> names = db->TableNames();
    names.push_back("MSysObjects");
    for (const std::string& name : names) {
      try {
        auto table = db->OpenTable(name);
        auto rows = table->Rows();
        std::vector<std::uint64_t> positions;
        while (rows->Next()) {
          for (std::size_t i = 0; i < table->columns().size(); ++i) (void)rows->Get(i);
          positions.push_back(rows->Position());
        }
        // Every row read once can be read again from where it was.
        for (std::uint64_t position : positions) {
          try {
            rows->Seek(position);
            for (std::size_t i = 0; i < table->columns().size(); ++i) rows->Get(i);
          } catch (const Error& e) {
            ADD_FAILURE() << name << ": a row read before fails when returned to: " << e.what();
          }
        }
      } catch (const NotFoundError&) {
      }
    }
    return true;
  } catch (const Error&) {
    return false;
  }
}

// One row of a small table broken where a scan reads first (its column count, its table of
// variable offsets, a fixed value past the fixed area): a scan reading its integer column
// fails there.
TEST(CorruptionTest, ARowBrokenWhereAScanLooksFails) {
  const std::string file =
      (std::filesystem::temp_directory_path() /
       ("kaldora-broken-row-" + std::to_string(std::random_device{}()) + ".mdb"))
          .string();
  constexpr std::int64_t kMarked = 0x5A5A5A5A;
  {
    DatabaseWriter writer(file);
    writer.BeginTable("T", {{"N", ColumnType::kLongInteger}, {"S", ColumnType::kText, 20}});
    for (std::int64_t i = 0; i < 30; ++i)
      writer.AddRow({i == 12 ? kMarked : i, std::string("row ") + std::to_string(i)});
    writer.Finish();
  }
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> good{std::istreambuf_iterator<char>(in),
                                       std::istreambuf_iterator<char>()};
  in.close();
  std::filesystem::remove(file);

  // The marked row: its value follows the two bytes of its column count; its end is where
  // the row before it in the page's offset table begins.
  const std::uint8_t marked[4] = {0x5A, 0x5A, 0x5A, 0x5A};
  std::size_t at = 0;
  for (std::size_t i = 4 * 4096; i + 4 <= good.size(); ++i) {
    if (std::memcmp(&good[i], marked, 4) == 0) {
      at = i;
      break;
    }
  }
  ASSERT_NE(at, 0u);
  const std::size_t page = at / 4096 * 4096;
  const std::size_t start = at - 2;
  std::size_t end = 0;
  const std::size_t rows = good[page + 12] | (good[page + 13] << 8);
  for (std::size_t r = 0; r < rows; ++r) {
    const std::size_t offset = (good[page + 14 + 2 * r] | (good[page + 15 + 2 * r] << 8)) & 0x1FFF;
    if (page + offset == start)
      end = r == 0 ? 4096 : (good[page + 12 + 2 * r] | (good[page + 13 + 2 * r] << 8)) & 0x1FFF;
  }
  ASSERT_NE(end, 0u);
  end += page;
  const std::size_t mask_size = 1;  // two columns
  const std::size_t var_count_at = end - mask_size - 2;

  const auto put16 = [](std::vector<std::uint8_t>& bytes, std::size_t where, unsigned value) {
    bytes[where] = static_cast<std::uint8_t>(value);
    bytes[where + 1] = static_cast<std::uint8_t>(value >> 8);
  };
  const std::size_t length = end - start;
  std::vector<std::vector<std::uint8_t>> broken(3, good);
  put16(broken[0], start, 0xFFFF);         // a mask larger than the row
  put16(broken[1], var_count_at, 0xFFFF);  // offsets beyond the row
  put16(broken[2], var_count_at,
        static_cast<unsigned>((length - mask_size - 4) / 2 - 1));  // no room left for N
  for (std::size_t k = 0; k < broken.size(); ++k) {
    SCOPED_TRACE("break " + std::to_string(k));
    auto db = Database::Open(std::make_unique<BorrowedSource>(broken[k].data(), broken[k].size()));
    auto table = db->OpenTable("T");
    bool failed = false;
    try {
      auto all = table->Rows();
      while (all->Next()) (void)all->Get(0);
    } catch (const Error&) {
      failed = true;
    }
    EXPECT_TRUE(failed);
  }
}

TEST(CorruptionTest, TruncatedFilesFailCleanly) {
  SKIP_WITHOUT_TEST_FILES();
  for (const std::string& name : AllTestFiles()) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> bytes = testing_support::ReadTestFile(name);
    const std::size_t page = bytes[0x14] == 0 ? 2048 : 4096;
    ASSERT_TRUE(ReadEverything(bytes.data(), bytes.size()));
    const std::size_t cuts[] = {0,
                                1,
                                100,
                                0x97,
                                page - 1,
                                page,
                                2 * page,
                                3 * page - 7,
                                3 * page,
                                4 * page,
                                bytes.size() / 2,
                                bytes.size() - page,
                                bytes.size() - 1};
    for (std::size_t cut : cuts) {
      if (cut >= bytes.size()) continue;
      // A copy of exactly `cut` bytes, so reading past it is caught by sanitizers too.
      std::vector<std::uint8_t> head(bytes.begin(),
                                     bytes.begin() + static_cast<std::ptrdiff_t>(cut));
      ReadEverything(head.data(), head.size());
    }
  }
}

TEST(CorruptionTest, FlippedBitsFailCleanly) {
  SKIP_WITHOUT_TEST_FILES();
  std::mt19937 random(20261222);
  for (const std::string& name : AllTestFiles()) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> bytes = testing_support::ReadTestFile(name);
    const std::size_t page = bytes[0x14] == 0 ? 2048 : 4096;
    // Most damage where the structures are: the header, the catalog and the first pages.
    const std::size_t hot = std::min(bytes.size(), 16 * page);
    for (int attempt = 0; attempt < 300; ++attempt) {
      std::size_t limit = attempt % 3 == 0   ? bytes.size()
                          : attempt % 3 == 1 ? hot
                                             : std::min(hot, 3 * page);
      std::size_t at = random() % limit;
      std::uint8_t flip = static_cast<std::uint8_t>(1u << (random() % 8));
      bytes[at] ^= flip;
      ReadEverything(bytes.data(), bytes.size());
      bytes[at] ^= flip;
    }
  }
}

}  // namespace
}  // namespace jet
