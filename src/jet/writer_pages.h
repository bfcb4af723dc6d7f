// The pages of the Jet 4 writer: the file they go to and the data page being filled.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "jet/format.h"

namespace jet::writer_detail {

// The writer writes Jet 4 files.
inline constexpr const format::JetFormat& kFormat = format::kJet4;
inline constexpr std::uint32_t kPageSize = format::kJet4.page_size;

using Page = std::array<std::uint8_t, kPageSize>;

// A page of `type` with the marker Access writes on every page, all else zero.
Page EmptyPage(std::uint8_t type);

// A data page being filled: rows grow down from the end, offsets up from the header.
class DataPageBuilder {
 public:
  explicit DataPageBuilder(std::uint32_t owner) : owner_(owner) { Clear(); }

  bool Fits(std::size_t row_size) const {
    return rows_ < format::kMaxRowsPerPage && row_size + 2 <= FreeSpace();
  }
  bool empty() const { return rows_ == 0; }

  // Places a row that Fits(); returns its index on the page.
  std::uint32_t Add(const std::uint8_t* row, std::size_t size);
  const Page& Finish();
  void Clear();

 private:
  std::uint32_t FreeSpace() const { return top_ - kFormat.data_row_offsets - 2 * rows_; }

  std::uint32_t owner_;
  Page bytes_{};
  std::uint32_t rows_ = 0;
  std::uint32_t top_ = kPageSize;
};

// Pages go to their place in the file as soon as they are complete.
class PageFile {
 public:
  explicit PageFile(const std::filesystem::path& path);

  std::uint32_t Allocate();
  std::uint32_t page_count() const { return next_; }
  void Write(std::uint32_t page, const std::uint8_t* bytes);
  void Close();

 private:
  std::ofstream out_;
  std::uint32_t next_ = 0;
};

}  // namespace jet::writer_detail
