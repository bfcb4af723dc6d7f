// Reads the whole file once: a mapping would turn a file truncated by another program
// into a crash, and the files are small.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "jet/database.h"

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

 private:
  int fd_;
};

class PosixFileSource final : public FileSource {
 public:
  PosixFileSource(std::string path, std::unique_ptr<std::uint8_t[]> bytes, std::size_t size,
                  FileStamp stamp)
      : path_(std::move(path)), bytes_(std::move(bytes)), size_(size), stamp_(stamp) {}
  const std::uint8_t* data() const override { return bytes_.get(); }
  std::size_t size() const override { return size_; }
  bool Changed() const override {
    struct stat st;
    if (::stat(path_.c_str(), &st) != 0) return true;
    return !(StampOf(st) == stamp_);
  }

 private:
  std::string path_;
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_;
  FileStamp stamp_;
};

[[noreturn]] void ThrowIo(const std::string& what, const std::string& path, int error) {
  throw IoError(what + " \"" + path + "\": " + std::strerror(error));
}

}  // namespace

std::unique_ptr<FileSource> OpenFileSource(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) ThrowIo("Cannot open the database file", path, errno);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) ThrowIo("Cannot read the database file", path, errno);
  if (!S_ISREG(st.st_mode)) throw IoError("The database path \"" + path + "\" is not a file");
  // Left uninitialised: read() fills it, and zeroing 2 GiB first would cost as much again.
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  std::unique_ptr<std::uint8_t[]> bytes;
  try {
    bytes.reset(new std::uint8_t[size == 0 ? 1 : size]);
  } catch (const std::bad_alloc&) {
    throw IoError("The database file \"" + path + "\" is too large to read into memory");
  }
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd.get(), bytes.get() + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowIo("Cannot read the database file", path, errno);
    }
    if (n == 0) break;  // shortened while we read: decode what is there
    done += static_cast<std::size_t>(n);
  }
  return std::make_unique<PosixFileSource>(path, std::move(bytes), done, StampOf(st));
}

}  // namespace jet
