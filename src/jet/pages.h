// Page access and the rows of data pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "jet/byte_reader.h"
#include "jet/database.h"
#include "jet/format.h"
#include "jet/header.h"

namespace jet {

// The file's pages, decrypted on first use when the file uses page encryption.
class Pages {
 public:
  // `source` must outlive the pages.
  Pages(const FileSource& source, const Header& header);

  std::size_t page_size() const { return page_size_; }
  std::uint32_t count() const { return count_; }
  Version version() const { return version_; }
  // Encrypted pages are decrypted into a cache on first use.
  bool encrypted() const { return key_ != 0; }
  // Page `number`; throws FormatError for a page beyond the end of the file.
  const std::uint8_t* Page(std::uint32_t number) const;

 private:
  const FileSource& source_;
  std::size_t page_size_;
  std::uint32_t count_;
  Version version_;
  std::uint32_t key_;
  // Only for encrypted files: the decrypted pages and which of them are done.
  mutable std::unique_ptr<std::uint8_t[]> plain_;
  mutable std::vector<bool> decrypted_;
};

using format::kLongValueOwner;
using format::kPageData;
using format::kPageTableDef;
using format::kPageUsageBitmap;
using format::kRowDeleted;
using format::kRowOffsetMask;
using format::kRowOverflow;

struct RowSpan {
  const std::uint8_t* data = nullptr;
  std::size_t length = 0;
  std::uint16_t flags = 0;
};

// Reading the row table of one data page.
class DataPage {
 public:
  DataPage(const Pages& pages, std::uint32_t number);
  std::uint32_t number() const { return number_; }
  std::uint32_t owner() const;
  std::uint16_t row_count() const { return row_count_; }
  // Flags of row `index` (< row_count()).
  std::uint16_t flags(std::uint16_t index) const { return Entry(index) & ~kRowOffsetMask; }
  // Row `index` with its bounds checked; throws FormatError if they are broken.
  // (Inline: a scan asks for every row.)
  RowSpan Row(std::uint16_t index) const {
    if (index >= row_count_) ThrowNoRow(index);
    const std::uint16_t entry = Entry(index);
    std::size_t start = 0;
    std::size_t end = 0;
    if (!Bounds(index, entry, start, end)) ThrowBrokenBounds(index);
    return RowSpan{page_ + start, end - start, static_cast<std::uint16_t>(entry & ~kRowOffsetMask)};
  }
  // Row `index` (< row_count()) when it is a row held here, neither deleted nor moved, with
  // the bounds Row would accept; false for any other.
  bool PlainRow(std::uint16_t index, const std::uint8_t*& row, std::size_t& length) const {
    const std::uint16_t entry = Entry(index);
    std::size_t start = 0;
    std::size_t end = 0;
    if ((entry & (kRowDeleted | kRowOverflow)) || !Bounds(index, entry, start, end)) return false;
    row = page_ + start;
    length = end - start;
    return true;
  }

 private:
  std::uint16_t Entry(std::uint16_t index) const { return LoadU16(page_ + table_offset_ + 2 * index); }
  // Where row `index` (with offset-table entry `entry`) lies: after the offset table, before
  // the row that precedes it in the table (the page's end for the first), and not empty.
  bool Bounds(std::uint16_t index, std::uint16_t entry, std::size_t& start, std::size_t& end) const {
    start = entry & kRowOffsetMask;
    end = index == 0 ? page_size_ : (Entry(static_cast<std::uint16_t>(index - 1)) & kRowOffsetMask);
    return start >= table_offset_ + 2 * static_cast<std::size_t>(row_count_) && end <= page_size_ && start < end;
  }
  [[noreturn]] void ThrowNoRow(std::uint16_t index) const;
  [[noreturn]] void ThrowBrokenBounds(std::uint16_t index) const;

  const std::uint8_t* page_;
  std::size_t page_size_;
  std::size_t table_offset_;
  std::uint32_t number_;
  std::uint16_t row_count_;
};

// The row a 4-byte row pointer (row index in bits 0-7, page in bits 8-31) names.
RowSpan RowAtPointer(const Pages& pages, std::uint32_t row_pointer);

}  // namespace jet
