// Reads the file sharing it with every other program (Access may have it open).
#include <windows.h>

#include <algorithm>
#include <utility>

#include "jet/database.h"
#include "win/last_error_win.h"
#include "win/text_win.h"
#include "win/unique_handle_win.h"

namespace jet {
namespace {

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

HANDLE OpenShared(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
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

// The file is opened again for each read, so that no handle is held between reads and
// another program can replace or delete the file at any time.
class WinFileSource final : public FileSource {
 public:
  WinFileSource(std::string path, std::wstring wide, FileStamp stamp)
      : path_(std::move(path)), wide_(std::move(wide)), stamp_(stamp) {}

  std::size_t size() const override { return static_cast<std::size_t>(stamp_.size); }

  bool Changed() const override {
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!GetFileAttributesExW(wide_.c_str(), GetFileExInfoStandard, &info)) return true;
    FileStamp now;
    now.size = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    now.modified = info.ftLastWriteTime;
    return !(now == stamp_);
  }

  void ReadAt(std::size_t offset, std::uint8_t* into, std::size_t length) const override {
    win::UniqueFile file(OpenShared(wide_));
    FileStamp now;
    if (!file || !StampOf(file.get(), now)) throw LastError("Cannot read the database file", path_);
    if (!(now == stamp_)) throw FileChangedError(path_);
    std::size_t done = 0;
    while (done < length) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(offset + done);
      at.OffsetHigh = static_cast<DWORD>((static_cast<std::uint64_t>(offset) + done) >> 32);
      const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(length - done, 1u << 24));
      DWORD got = 0;
      if (!ReadFile(file.get(), into + done, piece, &got, &at)) {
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
  FileStamp stamp_;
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
  win::UniqueFile file(OpenShared(wide));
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
  return std::make_unique<WinFileSource>(path, std::move(wide), stamp);
}

}  // namespace jet
