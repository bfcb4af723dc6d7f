// Reads the file in pieces as they are needed, sharing it with every other program
// (Access may have it open).
#include <windows.h>

#include <algorithm>
#include <utility>

#include "jet/database.h"
#include "jet/lazy_file_source.h"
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

FileStamp StampOf(const BY_HANDLE_FILE_INFORMATION& info) {
  FileStamp stamp;
  stamp.size = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  stamp.modified = info.ftLastWriteTime;
  return stamp;
}

HANDLE OpenShared(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The file is opened again for each piece read, so that no handle is held between reads
// and another program can replace or delete the file at any time.
class WinFileSource final : public LazyFileSource {
 public:
  WinFileSource(const std::string& path, std::wstring wide, FileStamp stamp, std::size_t resident_limit)
      : LazyFileSource(path, static_cast<std::size_t>(stamp.size), resident_limit),
        wide_(std::move(wide)),
        stamp_(stamp) {}

  bool Changed() const override {
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!GetFileAttributesExW(wide_.c_str(), GetFileExInfoStandard, &info)) return true;
    FileStamp now;
    now.size = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    now.modified = info.ftLastWriteTime;
    return !(now == stamp_);
  }

 protected:
  std::size_t ReadAt(std::uint64_t offset, std::uint8_t* into, std::size_t length) const override {
    win::UniqueFile file(OpenShared(wide_));
    BY_HANDLE_FILE_INFORMATION info;
    if (!file || !GetFileInformationByHandle(file.get(), &info)) {
      throw IoError("Cannot read the database file \"" + path() +
                    "\": " + win::SystemErrorText(GetLastError()));
    }
    if (!(StampOf(info) == stamp_)) {
      throw FileChangedError(path());
    }
    std::size_t done = 0;
    while (done < length) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(offset + done);
      at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
      DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(length - done, 1u << 24));
      DWORD got = 0;
      if (!ReadFile(file.get(), into + done, chunk, &got, &at)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF) break;
        throw IoError("Cannot read the database file \"" + path() +
                      "\": " + win::SystemErrorText(error));
      }
      if (got == 0) break;
      done += got;
    }
    return done;
  }

 private:
  std::wstring wide_;
  FileStamp stamp_;
};

}  // namespace

std::unique_ptr<LazyFileSource> OpenLazyFileSource(const std::string& path, std::size_t resident_limit) {
  std::wstring wide = win::ToWide(path);
  // A directory or a device is refused before it is opened for reading.
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
    throw IoError("The database path \"" + path + "\" is not a file");
  }
  win::UniqueFile file(OpenShared(wide));
  if (!file) {
    throw IoError("Cannot open the database file \"" + path +
                  "\": " + win::SystemErrorText(GetLastError()));
  }
  if (GetFileType(file.get()) != FILE_TYPE_DISK) throw IoError("The database path \"" + path + "\" is not a file");
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file.get(), &info)) {
    throw IoError("Cannot read the database file \"" + path +
                  "\": " + win::SystemErrorText(GetLastError()));
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    throw IoError("The database path \"" + path + "\" is not a file");
  }
  const FileStamp stamp = StampOf(info);
  if (stamp.size > 0x7FFFFFFFull) throw IoError("The database file \"" + path + "\" is too large");
  return std::make_unique<WinFileSource>(path, std::move(wide), stamp, resident_limit);
}

std::unique_ptr<FileSource> OpenFileSource(const std::string& path) { return OpenLazyFileSource(path); }

}  // namespace jet
