// Reads the file through a handle held open that lets other readers in, and a rename or a
// delete (update-database.cmd moves the old file aside), but no writer: what is read cannot
// be torn by another program writing into the file while it is read.
#include <windows.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include "jet/database.h"
#include "win/last_error_win.h"
#include "win/text_win.h"
#include "win/unique_handle_win.h"

namespace jet {
namespace {

// What tells one state of the file from another: both the size and the last write time must agree
// for two stamps to be equal.
struct FileStamp {
  ULONGLONG size = 0;
  FILETIME modified{};
  bool operator==(const FileStamp& o) const {
    return size == o.size && modified.dwLowDateTime == o.modified.dwLowDateTime &&
           modified.dwHighDateTime == o.modified.dwHighDateTime;
  }
};

// What failed, on which file, and the system's text for `error`.
IoError LastError(const char* what, const std::string& path, DWORD error = GetLastError()) {
  return IoError(std::string(what) + " \"" + path + "\": " + win::SystemErrorText(error));
}

// Opened for reading with write sharing refused. A file another program already has open
// for writing (Access editing it) is read beside that program, sharing writes: the stamp
// checked at each read tells its writes then.
HANDLE OpenForReading(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION) {
    file = CreateFileW(path.c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  return file;
}

// The size and last write time of an open file: the cheapest calls that tell a change
// (under Wine about 3 us, against 0.6 ms for GetFileInformationByHandle).
bool StampOf(HANDLE file, FileStamp& stamp) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size) || !GetFileTime(file, nullptr, nullptr, &stamp.modified))
    return false;
  stamp.size = static_cast<ULONGLONG>(size.QuadPart);
  return true;
}

// The handle follows the file it opened when another is renamed into its place, so reads
// stay of one file; Changed tells that the path names another file (or this one altered).
class WinFileSource final : public FileSource {
 public:
  WinFileSource(std::string path, std::wstring wide, win::UniqueFile file, FileStamp stamp)
      : path_(std::move(path)), wide_(std::move(wide)), file_(std::move(file)), stamp_(stamp) {}

  std::size_t size() const override { return static_cast<std::size_t>(stamp_.size); }

  // Asks by path, without opening the file. A file that is gone or cannot be queried counts as
  // changed.
  bool Changed() const override {
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!GetFileAttributesExW(wide_.c_str(), GetFileExInfoStandard, &info)) return true;
    FileStamp now;
    now.size = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    now.modified = info.ftLastWriteTime;
    return !(now == stamp_);
  }

  void ReadAt(std::size_t offset, std::uint8_t* into, std::size_t length) const override {
    FileStamp now;
    if (!StampOf(file_.get(), now)) throw LastError("Cannot read the database file", path_);
    if (!(now == stamp_)) throw FileChangedError(path_);
    // The file pointer is the handle's: one read at a time. (A read at an OVERLAPPED offset
    // costs about 44 us under Wine whatever its size, against 2 us for a page read here.)
    const std::lock_guard<std::mutex> one_at_a_time(reading_);
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file_.get(), at, nullptr, FILE_BEGIN))
      throw LastError("Cannot read the database file", path_);
    std::size_t done = 0;
    while (done < length) {
      const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(length - done, 1u << 24));
      DWORD got = 0;
      if (!ReadFile(file_.get(), into + done, piece, &got, nullptr)) {
        const DWORD error = GetLastError();
        if (error != ERROR_HANDLE_EOF)
          throw LastError("Cannot read the database file", path_, error);
        got = 0;
      }
      if (got == 0)
        throw IoError("The database file \"" + path_ + "\" became shorter while it was read");
      done += got;
    }
  }

 private:
  std::string path_;
  std::wstring wide_;
  win::UniqueFile file_;
  FileStamp stamp_;
  mutable std::mutex reading_;
};

}  // namespace

std::unique_ptr<FileSource> OpenFileSource(const std::string& path) {
  std::wstring wide = win::ToWide(path);
  // A directory or a device is refused before it is opened for reading.
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
    throw IoError("The database path \"" + path + "\" is not a file");
  }
  win::UniqueFile file(OpenForReading(wide));
  if (!file) throw LastError("Cannot open the database file", path);
  if (GetFileType(file.get()) != FILE_TYPE_DISK)
    throw IoError("The database path \"" + path + "\" is not a file");
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file.get(), &info))
    throw LastError("Cannot read the database file", path);
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    throw IoError("The database path \"" + path + "\" is not a file");
  }
  FileStamp stamp;
  if (!StampOf(file.get(), stamp)) throw LastError("Cannot read the database file", path);
  if (stamp.size > 0x7FFFFFFFull) throw IoError("The database file \"" + path + "\" is too large");
  return std::make_unique<WinFileSource>(path, std::move(wide), std::move(file), stamp);
}

}  // namespace jet
