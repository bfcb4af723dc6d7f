// Locating the shared Jet test files from the tests.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jet/database.h"
#include "jet/errors.h"

namespace testing_support {
using namespace jet;

inline std::string TestFile(const std::string& name) {
  return std::string(KALDORA_SHARED_DIR) + "/testdata/jet/" + name;
}

inline bool TestFilesPresent() {
  return std::ifstream(TestFile("jet4-empty.mdb"), std::ios::binary).good();
}

// The names of the .mdb test files, sorted.
inline std::vector<std::string> AllTestFiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(TestFile(""))) {
    if (entry.path().extension() == ".mdb") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline std::vector<std::uint8_t> ReadTestFile(const std::string& name) {
  std::ifstream in(TestFile(name), std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

// Another program with the file open for writing since before the engine opened it (Access
// editing it): the engine then reads beside it, and the file's time or bytes can change under
// a reader. (On Windows, a file the engine holds lets no writer in after it.)
class EarlierWriter {
 public:
  explicit EarlierWriter(const std::filesystem::path& path)
      : path_(path), file_(path, std::ios::binary | std::ios::in | std::ios::out) {}
  bool good() const { return file_.good(); }
  // Sets the file's last write time an hour back.
  void Retime() const {
    namespace fs = std::filesystem;
    fs::last_write_time(path_, fs::last_write_time(path_) - std::chrono::hours(1));
  }

 private:
  std::filesystem::path path_;
  std::fstream file_;
};

// The bytes of a buffer the test keeps, without a copy per open (damaged copies are made
// in place).
class BorrowedSource final : public FileSource {
 public:
  BorrowedSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const override { return size_; }
  void ReadAt(std::size_t offset, std::uint8_t* into, std::size_t length) const override {
    std::copy(data_ + offset, data_ + offset + length, into);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// The database in `bytes`, which the caller keeps, opened with the test files' password;
// nullptr for a file that has another.
inline std::unique_ptr<Database> OpenTestBytes(const std::vector<std::uint8_t>& bytes) {
  try {
    return Database::Open(std::make_unique<BorrowedSource>(bytes.data(), bytes.size()), "password");
  } catch (const PasswordError&) {
    return nullptr;
  }
}

// Every value of every row of `table`, in cursor order.
inline std::vector<std::vector<Value>> ReadAll(const Table& table) {
  std::vector<std::vector<Value>> rows;
  auto cursor = table.Rows();
  while (cursor->Next()) {
    std::vector<Value> row;
    for (std::size_t i = 0; i < table.columns().size(); ++i) row.push_back(cursor->Get(i));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace testing_support

#define SKIP_WITHOUT_TEST_FILES()                                              \
  do {                                                                         \
    if (!::testing_support::TestFilesPresent()) GTEST_SKIP() << "no testdata"; \
  } while (0)
