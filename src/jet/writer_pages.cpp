/*
 * Fills data pages in memory and writes finished pages to the output file. Add packs rows from the
 * page end downwards, Finish stamps free space and row count into the header, and Clear starts an
 * empty page for the same owner. Allocate hands out page numbers in sequence, and Write derives
 * the file offset from the number, so write order is free.
 */
#include "jet/writer_pages.h"

#include <cstring>
#include <limits>
#include <string>

#include "jet/coding.h"
#include "jet/errors.h"

namespace jet::writer_detail {

Page EmptyPage(std::uint8_t type) {
  Page page{};
  page[format::kPageType] = type;
  page[format::kPageMarker] = format::kPageMarkerValue;
  return page;
}

std::uint32_t DataPageBuilder::Add(const std::uint8_t* row, std::size_t size) {
  top_ -= static_cast<std::uint32_t>(size);
  std::memcpy(bytes_.data() + top_, row, size);
  // top_ is already lowered, so it is the row's start: a first 100-byte row on a 4096-byte page
  // gets offset 3996.
  StoreU16(bytes_.data() + kFormat.data_row_offsets + 2 * rows_, top_);
  return rows_++;
}

const Page& DataPageBuilder::Finish() {
  StoreU16(bytes_.data() + format::kDataFreeSpace, FreeSpace());
  StoreU16(bytes_.data() + kFormat.data_row_count, rows_);
  return bytes_;
}

void DataPageBuilder::Clear() {
  bytes_ = EmptyPage(format::kPageData);
  StoreU32(bytes_.data() + format::kPageOwner, owner_);
  rows_ = 0;
  top_ = kPageSize;
}

PageFile::PageFile(const std::filesystem::path& path) {
  out_.open(path, std::ios::binary | std::ios::out | std::ios::trunc);
  if (!out_) {
    const std::u8string name = path.u8string();
    throw IoError("cannot create the database file " + std::string(name.begin(), name.end()));
  }
}

std::uint32_t PageFile::Allocate() {
  // 2147483647 / 4096 rounds down to 524287, so the last number handed out is 524286.
  if (next_ >= (std::numeric_limits<std::int32_t>::max() / kPageSize)) {
    throw Error("the database would exceed the 2 GiB Jet 4 limit");
  }
  return next_++;
}

void PageFile::Write(std::uint32_t page, const std::uint8_t* bytes) {
  out_.seekp(static_cast<std::streamoff>(page) * kPageSize);
  out_.write(reinterpret_cast<const char*>(bytes), kPageSize);
  if (!out_) throw IoError("cannot write the database file (disk full?)");
}

void PageFile::Close() {
  out_.flush();
  out_.close();
  // Buffered bytes may reach the disk no earlier than here, so a full disk can first show up now.
  if (out_.fail()) throw IoError("cannot write the database file (disk full?)");
}

}  // namespace jet::writer_detail
