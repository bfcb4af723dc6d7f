// Bounds-checked little-endian reads over a byte range taken from a database file.
//
// A read outside the range returns zero and sets a sticky flag instead of touching memory
// outside it, so a decoder can read a whole structure and check ok() once at the end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "jet/coding.h"

namespace jet {

class ByteReader {
 public:
  ByteReader() = default;
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool ok() const { return ok_; }

  // True when [offset, offset + length) lies inside the range; sets the flag otherwise.
  bool Has(std::size_t offset, std::size_t length) {
    if (offset <= size_ && length <= size_ - offset) return true;
    ok_ = false;
    return false;
  }

  std::uint8_t U8(std::size_t offset) { return Has(offset, 1) ? data_[offset] : 0; }
  std::uint16_t U16(std::size_t offset) { return Has(offset, 2) ? LoadU16(data_ + offset) : 0; }
  std::uint32_t U32(std::size_t offset) { return Has(offset, 4) ? LoadU32(data_ + offset) : 0; }
  double F64(std::size_t offset) { return Has(offset, 8) ? LoadF64(data_ + offset) : 0.0; }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  bool ok_ = true;
};

}  // namespace jet
