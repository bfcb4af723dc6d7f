// Reads the file in pieces, with pread, as they are first needed: a mapping would turn a
// file truncated by another program into a crash.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "jet/database.h"
#include "jet/lazy_file_source.h"

namespace jet {
namespace {

struct FileStamp {
  off_t size = 0;
  struct timespec modified {};
  bool operator==(const FileStamp& o) const {
    return size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
  }
};

FileStamp StampOf(const struct stat& st) {
  FileStamp s;
  s.size = st.st_size;
  s.modified = st.st_mtim;
  return s;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

[[noreturn]] void ThrowIo(const std::string& what, const std::string& path, int error) {
  throw IoError(what + " \"" + path + "\": " + std::strerror(error));
}

class PosixFileSource final : public LazyFileSource {
 public:
  PosixFileSource(const std::string& path, int fd, FileStamp stamp)
      : LazyFileSource(path, static_cast<std::size_t>(stamp.size)), fd_(fd), stamp_(stamp) {}

  bool Changed() const override {
    struct stat st;
    if (::stat(path().c_str(), &st) != 0) return true;
    return !(StampOf(st) == stamp_);
  }

 protected:
  std::size_t ReadAt(std::uint64_t offset, std::uint8_t* into, std::size_t length) const override {
    // The same file (the descriptor keeps it even when renamed over), unchanged in place.
    struct stat st;
    if (::fstat(fd_.get(), &st) != 0) ThrowIo("Cannot read the database file", path(), errno);
    if (!(StampOf(st) == stamp_)) {
      throw IoError("The database file \"" + path() + "\" was changed by another program while open");
    }
    std::size_t done = 0;
    while (done < length) {
      ssize_t n = ::pread(fd_.get(), into + done, length - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        ThrowIo("Cannot read the database file", path(), errno);
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

 private:
  FileDescriptor fd_;
  FileStamp stamp_;
};

}  // namespace

std::unique_ptr<FileSource> OpenFileSource(const std::string& path) {
  int raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (raw < 0) ThrowIo("Cannot open the database file", path, errno);
  FileDescriptor fd(raw);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) ThrowIo("Cannot read the database file", path, errno);
  if (!S_ISREG(st.st_mode)) throw IoError("The database path \"" + path + "\" is not a file");
  auto source = std::make_unique<PosixFileSource>(path, raw, StampOf(st));
  fd.release();
  return source;
}

}  // namespace jet
