/*
 * Serves a database from a byte vector it takes over by move, so pointers into data() stay good
 * for as long as the source lives, and InMemory() can answer true.
 */
#include <utility>

#include "jet/database.h"

namespace jet {
namespace {

class MemoryFileSource final : public FileSource {
 public:
  explicit MemoryFileSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  const std::uint8_t* data() const override { return bytes_.data(); }
  std::size_t size() const override { return bytes_.size(); }
  bool InMemory() const override { return true; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::unique_ptr<FileSource> MemorySource(std::vector<std::uint8_t> bytes) {
  return std::make_unique<MemoryFileSource>(std::move(bytes));
}

}  // namespace jet
