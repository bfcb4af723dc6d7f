// Maps the file: its pages come straight from the system's file cache, with no copy and
// no fresh memory to fault in (on a small lookup most of the process's time went there).
// A guard keeps a truncation by another program from ending the process; when no guard is
// free, the file is read in pieces with pread instead.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "jet/database.h"
#include "jet/lazy_file_source.h"
#include "jet/sigbus_guard_posix.h"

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

bool PathChanged(const std::string& path, const FileStamp& stamp) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return true;
  return !(StampOf(st) == stamp);
}

// The descriptor follows the file even when another one is renamed over it: only a write
// into this very file can mix old bytes with new.
void CheckDescriptor(int fd, const FileStamp& stamp, const std::string& path) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !(StampOf(st) == stamp)) throw FileChangedError(path);
}

class MappedFileSource final : public FileSource {
 public:
  MappedFileSource(std::string path, int fd, FileStamp stamp, const std::uint8_t* bytes, SigbusGuard* guard)
      : path_(std::move(path)), fd_(fd), stamp_(stamp), bytes_(bytes), guard_(guard) {}
  ~MappedFileSource() override {
    guard_->Release();
    ::munmap(const_cast<std::uint8_t*>(bytes_), size());
  }
  MappedFileSource(const MappedFileSource&) = delete;
  MappedFileSource& operator=(const MappedFileSource&) = delete;

  const std::uint8_t* data() const override { return Checked(bytes_); }
  std::size_t size() const override { return static_cast<std::size_t>(stamp_.size); }
  const std::uint8_t* Range(std::size_t offset, std::size_t) const override { return Checked(bytes_ + offset); }
  void WillRead(std::size_t offset, std::size_t length) const override {
#ifdef MADV_POPULATE_READ
    static const auto system_page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t start = offset / system_page * system_page;  // madvise takes whole pages
    if (start >= size()) return;
    // Only a hint: a failure (an older kernel, a file cut short) leaves the faults to come.
    (void)::madvise(const_cast<std::uint8_t*>(bytes_) + start,
                    std::min(length + (offset - start), size() - start), MADV_POPULATE_READ);
#else
    (void)offset;
    (void)length;
#endif
  }
  bool Changed() const override { return guard_->damaged() || PathChanged(path_, stamp_); }
  // The guard's state is atomic, and a page cut off by another program is replaced for
  // every thread alike.
  bool InMemory() const override { return true; }
  void CheckUnchanged() const override {
    if (guard_->damaged()) throw FileChangedError(path_);
    CheckDescriptor(fd_.get(), stamp_, path_);
  }

 private:
  const std::uint8_t* Checked(const std::uint8_t* at) const {
    if (guard_->damaged()) throw FileChangedError(path_);
    return at;
  }

  std::string path_;
  FileDescriptor fd_;
  FileStamp stamp_;
  const std::uint8_t* bytes_;
  SigbusGuard* guard_;
};

class PosixFileSource final : public LazyFileSource {
 public:
  PosixFileSource(const std::string& path, int fd, FileStamp stamp, std::size_t resident_limit)
      : LazyFileSource(path, static_cast<std::size_t>(stamp.size), resident_limit), fd_(fd), stamp_(stamp) {}

  bool Changed() const override { return PathChanged(path(), stamp_); }
  void CheckUnchanged() const override { CheckDescriptor(fd_.get(), stamp_, path()); }

 protected:
  std::size_t ReadAt(std::uint64_t offset, std::uint8_t* into, std::size_t length) const override {
    // A piece read again after it was given back must be of the same file as the rest.
    CheckDescriptor(fd_.get(), stamp_, path());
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

// A descriptor of the file, checked to be a regular one, and its state into `st`. A FIFO or
// a device is refused before it is opened (opening a FIFO waits for a writer), and the open
// does not wait should one take the file's place in between.
int OpenRegular(const std::string& path, struct stat& st) {
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    throw IoError("The database path \"" + path + "\" is not a file");
  }
  int raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (raw < 0) ThrowIo("Cannot open the database file", path, errno);
  FileDescriptor fd(raw);
  if (::fstat(fd.get(), &st) != 0) ThrowIo("Cannot read the database file", path, errno);
  if (!S_ISREG(st.st_mode)) throw IoError("The database path \"" + path + "\" is not a file");
  return fd.release();
}

}  // namespace

std::unique_ptr<FileSource> OpenFileSource(const std::string& path) {
  struct stat st;
  const int raw = OpenRegular(path, st);
  FileDescriptor fd(raw);
  if (st.st_size > 0) {
    const auto size = static_cast<std::size_t>(st.st_size);
    void* bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (bytes != MAP_FAILED) {
      if (SigbusGuard* guard = SigbusGuard::Watch(bytes, size)) {
        auto source = std::make_unique<MappedFileSource>(path, raw, StampOf(st),
                                                         static_cast<const std::uint8_t*>(bytes), guard);
        fd.release();
        return source;
      }
      ::munmap(bytes, size);
    }
  }
  auto source = std::make_unique<PosixFileSource>(path, raw, StampOf(st), LazyFileSource::kDefaultResident);
  fd.release();
  return source;
}

std::unique_ptr<LazyFileSource> OpenLazyFileSource(const std::string& path, std::size_t resident_limit) {
  struct stat st;
  FileDescriptor fd(OpenRegular(path, st));
  auto source = std::make_unique<PosixFileSource>(path, fd.get(), StampOf(st), resident_limit);
  fd.release();
  return source;
}

}  // namespace jet
