// A database file read in chunks as its bytes are first needed, into one buffer of the
// file's size. The buffer is left uninitialised: memory never asked for is never touched,
// so a lookup in a large file reads only the pages it visits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jet/database.h"

namespace jet {

class LazyFileSource : public FileSource {
 public:
  const std::uint8_t* data() const override;  // reads whatever is not read yet
  std::size_t size() const override { return size_; }
  void CheckUnchanged() const override;
  const std::uint8_t* Range(std::size_t offset, std::size_t length) const override {
    const std::size_t first = offset / kChunk;
    if (length != 0 && first == (offset + length - 1) / kChunk && loaded_[first]) {
      return bytes_.get() + offset;
    }
    return Load(offset, length);
  }

 protected:
  // Small pieces for the few pages a lookup in a small file needs; a scan that goes on
  // reads ahead, each read as long as the run already read before it, up to kReadAhead
  // pieces (4 MiB): every read may cost a fresh open of the file, which is slow on Windows.
  static constexpr std::size_t kChunk = 16 * 1024;
  static constexpr std::size_t kReadAhead = 256;
  // A file up to this size is read whole at the first need: any lookup scans most of it.
  static constexpr std::size_t kWholeFileUpTo = 4 * 1024 * 1024;

  // `path` is for error texts. Throws IoError when the buffer cannot be had.
  LazyFileSource(std::string path, std::size_t size);
  // Reads `length` bytes at `offset` into `into` from the file as it was when opened;
  // returns how many it read (fewer only at the end). Throws IoError when it cannot read,
  // or when the file has changed since it was opened.
  virtual std::size_t ReadAt(std::uint64_t offset, std::uint8_t* into, std::size_t length) const = 0;
  const std::string& path() const { return path_; }

 private:
  const std::uint8_t* Load(std::size_t offset, std::size_t length) const;

  std::string path_;
  std::size_t size_;
  std::unique_ptr<std::uint8_t[]> bytes_;
  mutable std::vector<bool> loaded_;  // per chunk
};

}  // namespace jet
