// Where the engine reads a database file's bytes from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace jet {

// A database file: its size and its bytes read at an offset. OpenFileSource reads the file
// on disk, MemorySource a buffer (tests, fuzzing); the engine keeps what it read in its page
// cache (jet/pages.h), so a source keeps nothing.
class FileSource {
 public:
  virtual ~FileSource() = default;
  virtual std::size_t size() const = 0;
  // Reads the bytes [offset, offset + length), which lie within size(), into `into`, from the
  // file as it was when opened: throws IoError when it cannot, and FileChangedError when the
  // file has changed since (its size or time).
  virtual void ReadAt(std::size_t offset, std::uint8_t* into, std::size_t length) const = 0;
  // True when the file on disk may differ from what was opened (its size or time changed).
  virtual bool Changed() const { return false; }
};

// Opens a file read-only. On Windows it is held open sharing read and delete but not write
// (unless another program already writes it), so that it can be replaced by a rename.
// `path` is UTF-8. Throws IoError when the file cannot be opened or read.
std::unique_ptr<FileSource> OpenFileSource(const std::string& path);
std::unique_ptr<FileSource> MemorySource(std::vector<std::uint8_t> bytes);

}  // namespace jet
