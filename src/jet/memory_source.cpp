/*
 * Copies requested ranges out of a byte vector that the source owns, so no file is needed.
 */
#include <cstring>
#include <utility>

#include "jet/database.h"

namespace jet {
namespace {

class MemoryFileSource final : public FileSource {
 public:
  explicit MemoryFileSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::size_t size() const override { return bytes_.size(); }
  void ReadAt(std::size_t offset, std::uint8_t* into, std::size_t length) const override {
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (length != 0) std::memcpy(into, bytes_.data() + offset, length);
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::unique_ptr<FileSource> MemorySource(std::vector<std::uint8_t> bytes) {
  return std::make_unique<MemoryFileSource>(std::move(bytes));
}

}  // namespace jet
