// Reads the file with pread on a descriptor kept open: the descriptor follows the file even
// when another one is renamed over it, so only a write into this very file can change what
// is read, and the stamp checked at each read tells that.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

FileStamp StampOf(const struct stat& st) { return FileStamp{st.st_size, st.st_mtim}; }

// What failed, on which file, and the system's text for errno.
IoError LastError(const char* what, const std::string& path) {
  return IoError(std::string(what) + " \"" + path + "\": " + std::strerror(errno));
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
  PosixFileSource(std::string path, std::unique_ptr<FileDescriptor> fd, FileStamp stamp)
      : path_(std::move(path)), fd_(std::move(fd)), stamp_(stamp) {}

  std::size_t size() const override { return static_cast<std::size_t>(stamp_.size); }

  bool Changed() const override {
    struct stat st;
    return ::stat(path_.c_str(), &st) != 0 || !(StampOf(st) == stamp_);
  }

  void ReadAt(std::size_t offset, std::uint8_t* into, std::size_t length) const override {
    struct stat st;
    if (::fstat(fd_->get(), &st) != 0 || !(StampOf(st) == stamp_)) throw FileChangedError(path_);
    std::size_t done = 0;
    while (done < length) {
      const ssize_t n =
          ::pread(fd_->get(), into + done, length - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        throw LastError("Cannot read the database file", path_);
      }
      if (n == 0)
        throw IoError("The database file \"" + path_ + "\" became shorter while it was read");
      done += static_cast<std::size_t>(n);
    }
  }

 private:
  std::string path_;
  std::unique_ptr<FileDescriptor> fd_;
  FileStamp stamp_;
};

}  // namespace

std::unique_ptr<FileSource> OpenFileSource(const std::string& path) {
  // A FIFO or a device is refused before it is opened (opening a FIFO waits for a writer),
  // and the open does not wait should one take the file's place in between.
  struct stat named;
  if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
    throw IoError("The database path \"" + path + "\" is not a file");
  }
  auto fd =
      std::make_unique<FileDescriptor>(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd->get() < 0) throw LastError("Cannot open the database file", path);
  struct stat st;
  if (::fstat(fd->get(), &st) != 0) throw LastError("Cannot read the database file", path);
  if (!S_ISREG(st.st_mode)) throw IoError("The database path \"" + path + "\" is not a file");
  return std::make_unique<PosixFileSource>(path, std::move(fd), StampOf(st));
}

}  // namespace jet
