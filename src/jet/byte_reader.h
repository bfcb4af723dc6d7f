// Bounds-checked little-endian reads over a byte range taken from a database file.
//
// A read outside the range returns zero and sets a sticky flag instead of touching memory
// outside it, so a decoder can read a whole structure and check ok() once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace jet {

inline std::uint16_t LoadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t LoadU24(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16);
}
inline std::uint32_t LoadU32(const std::uint8_t* p) {
  return LoadU24(p) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t LoadU64(const std::uint8_t* p) {
  return LoadU32(p) | (static_cast<std::uint64_t>(LoadU32(p + 4)) << 32);
}
inline float LoadF32(const std::uint8_t* p) {
  std::uint32_t bits = LoadU32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
inline double LoadF64(const std::uint8_t* p) {
  std::uint64_t bits = LoadU64(p);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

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
  std::uint32_t U24(std::size_t offset) { return Has(offset, 3) ? LoadU24(data_ + offset) : 0; }
  std::uint32_t U32(std::size_t offset) { return Has(offset, 4) ? LoadU32(data_ + offset) : 0; }
  std::uint64_t U64(std::size_t offset) { return Has(offset, 8) ? LoadU64(data_ + offset) : 0; }
  double F64(std::size_t offset) { return Has(offset, 8) ? LoadF64(data_ + offset) : 0.0; }

  // The sub-range [offset, offset + length), or an empty reader (and the flag) if it does
  // not fit.
  ByteReader Sub(std::size_t offset, std::size_t length) {
    if (!Has(offset, length)) return ByteReader();
    return ByteReader(data_ + offset, length);
  }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  bool ok_ = true;
};

}  // namespace jet
