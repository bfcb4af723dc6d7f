// A growing run of bytes that formatters write into directly: room is asked for first, and
// only what was written is kept, so no byte is written twice (as std::string's resize would
// zero-fill it first).
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace core {

class CharBuffer {
 public:
  CharBuffer() = default;
  explicit CharBuffer(std::size_t capacity) { Grow(capacity); }

  // Where to write at least `bytes` more bytes; valid until the next Room or Append.
  char* Room(std::size_t bytes) {
    if (capacity_ - size_ < bytes) Grow(size_ + bytes);
    return data_.get() + size_;
  }
  // Keeps what was written from Room()'s pointer up to `end`.
  void Keep(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

  void Append(std::string_view text) {
    char* p = Room(text.size());
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
    size_ += text.size();
  }
  void Append(char c) {
    *Room(1) = c;
    ++size_;
  }

  std::string_view view() const { return std::string_view(data_.get(), size_); }
  std::size_t size() const { return size_; }
  void clear() { size_ = 0; }

 private:
  void Grow(std::size_t at_least) {
    std::size_t capacity = capacity_ < 256 ? 256 : capacity_;
    while (capacity < at_least) capacity *= 2;
    std::unique_ptr<char[]> grown(new char[capacity]);  // left unset: only written bytes are read
    if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace core
