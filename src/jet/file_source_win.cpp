// Reads the whole file once, sharing it with every other program (Access may have it open).
#include <windows.h>

#include <algorithm>
#include <new>
#include <utility>

#include "jet/database.h"

namespace jet {
namespace {

std::wstring WideFromUtf8(const std::string& text) {
  if (text.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) throw IoError("The database path is not valid UTF-8");
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

struct FileStamp {
  ULONGLONG size = 0;
  FILETIME modified{};
  bool operator==(const FileStamp& o) const {
    return size == o.size && modified.dwLowDateTime == o.modified.dwLowDateTime &&
           modified.dwHighDateTime == o.modified.dwHighDateTime;
  }
};

class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE h) : h_(h) {}
  ~UniqueHandle() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

class WinFileSource final : public FileSource {
 public:
  WinFileSource(std::wstring path, std::vector<std::uint8_t> bytes, FileStamp stamp)
      : path_(std::move(path)), bytes_(std::move(bytes)), stamp_(stamp) {}
  const std::uint8_t* data() const override { return bytes_.data(); }
  std::size_t size() const override { return bytes_.size(); }
  bool Changed() const override {
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!GetFileAttributesExW(path_.c_str(), GetFileExInfoStandard, &info)) return true;
    FileStamp now;
    now.size = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    now.modified = info.ftLastWriteTime;
    return !(now == stamp_);
  }

 private:
  std::wstring path_;
  std::vector<std::uint8_t> bytes_;
  FileStamp stamp_;
};

std::string ErrorText(DWORD code) {
  return "Windows error " + std::to_string(code);
}

}  // namespace

std::unique_ptr<FileSource> OpenFileSource(const std::string& path) {
  std::wstring wide = WideFromUtf8(path);
  UniqueHandle file(CreateFileW(wide.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    throw IoError("Cannot open the database file \"" + path + "\": " + ErrorText(GetLastError()));
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file.get(), &info)) {
    throw IoError("Cannot read the database file \"" + path + "\": " + ErrorText(GetLastError()));
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    throw IoError("The database path \"" + path + "\" is not a file");
  }
  FileStamp stamp;
  stamp.size = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  stamp.modified = info.ftLastWriteTime;
  if (stamp.size > 0x7FFFFFFFull) throw IoError("The database file \"" + path + "\" is too large");
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(stamp.size));
  } catch (const std::bad_alloc&) {
    throw IoError("The database file \"" + path + "\" is too large to read into memory");
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.data() + done, chunk, &got, nullptr)) {
      throw IoError("Cannot read the database file \"" + path + "\": " + ErrorText(GetLastError()));
    }
    if (got == 0) break;  // shortened while we read: decode what is there
    done += got;
  }
  bytes.resize(done);
  return std::make_unique<WinFileSource>(std::move(wide), std::move(bytes), stamp);
}

}  // namespace jet
