#include "jet/pages.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "jet/byte_reader.h"
#include "jet/errors.h"
#include "jet/rc4.h"

namespace jet {

Pages::Pages(const FileSource& source, const Header& header)
    : source_(source),
      page_size_(header.page_size),
      count_(static_cast<std::uint32_t>(std::min<std::size_t>(source.size() / header.page_size, 0xFFFFFFFFu))),
      version_(header.version),
      key_(header.database_key) {
  if (source.size() % page_size_ != 0) {
    throw DamagedFileError("its size (" + std::to_string(source.size()) + " bytes) is not a whole number of " +
                           std::to_string(page_size_) + "-byte pages");
  }
  if (key_ != 0) {
    plain_.reset(new std::uint8_t[static_cast<std::size_t>(count_) * page_size_]);
    decrypted_.assign(count_, false);
  }
}

const std::uint8_t* Pages::Page(std::uint32_t number) const {
  if (number >= count_) {
    throw DamagedFileError("page " + std::to_string(number) + " lies beyond the end of the file, which has " +
                           std::to_string(count_) + " pages");
  }
  const std::uint8_t* raw = source_.Range(static_cast<std::size_t>(number) * page_size_, page_size_);
  if (key_ == 0 || number == 0) return raw;
  std::uint8_t* plain = plain_.get() + static_cast<std::size_t>(number) * page_size_;
  if (!decrypted_[number]) {
    std::memcpy(plain, raw, page_size_);
    std::uint32_t page_key = key_ ^ number;
    std::uint8_t key[4] = {static_cast<std::uint8_t>(page_key), static_cast<std::uint8_t>(page_key >> 8),
                           static_cast<std::uint8_t>(page_key >> 16),
                           static_cast<std::uint8_t>(page_key >> 24)};
    Rc4Apply(key, sizeof key, plain, page_size_);
    decrypted_[number] = true;
  }
  return plain;
}

DataPage::DataPage(const Pages& pages, std::uint32_t number)
    : page_(pages.Page(number)), page_size_(pages.page_size()), number_(number) {
  if (page_[format::kPageType] != kPageData) {
    throw FormatError("Page " + std::to_string(number) + " is not a data page");
  }
  const format::JetFormat& f = pages.version() == Version::kJet3 ? format::kJet3 : format::kJet4;
  table_offset_ = f.data_row_offsets;
  row_count_ = LoadU16(page_ + f.data_row_count);
  if (table_offset_ + 2 * static_cast<std::size_t>(row_count_) > page_size_) {
    throw FormatError("Data page " + std::to_string(number) + " claims more rows than fit in it");
  }
  // Rows are stored from the page's end down, each below the one before: the free space is
  // what lies between the offset table and the last row.
  const std::size_t lowest = row_count_ == 0 ? page_size_ : Entry(static_cast<std::uint16_t>(row_count_ - 1)) & kRowOffsetMask;
  if (lowest < table_offset_ + 2 * static_cast<std::size_t>(row_count_) ||
      LoadU16(page_ + format::kDataFreeSpace) != lowest - table_offset_ - 2 * static_cast<std::size_t>(row_count_)) {
    throw DamagedFileError("data page " + std::to_string(number) + " counts " + std::to_string(row_count_) +
                           " rows, which its free space does not leave room for");
  }
}

std::uint32_t DataPage::owner() const { return LoadU32(page_ + format::kPageOwner); }

void DataPage::ThrowNoRow(std::uint16_t index) const {
  throw FormatError("Row " + std::to_string(index) + " of page " + std::to_string(number_) + " does not exist");
}

void DataPage::ThrowBrokenBounds(std::uint16_t index) const {
  throw FormatError("Row " + std::to_string(index) + " of page " + std::to_string(number_) + " has broken bounds");
}

RowSpan RowAtPointer(const Pages& pages, std::uint32_t row_pointer) {
  DataPage page(pages, format::RowPointerPage(row_pointer));
  return page.Row(format::RowPointerRow(row_pointer));
}

}  // namespace jet
