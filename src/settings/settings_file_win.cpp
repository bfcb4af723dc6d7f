/*
 * Moves the two settings between the file on disk and wide strings. Reading gathers raw bytes
 * until two line ends are in, splits them with the settings_text functions, and only then decodes
 * each line, trying the password line as protected data first. Writing runs the other way: encode
 * the path, protect the password, serialize, fill a temporary file, then rename it over the
 * target.
 */
#include "settings/settings_file_win.h"

#include <windows.h>

#include <algorithm>
#include <exception>

#include "settings/protection_win.h"
#include "settings/settings_text.h"
#include "win/text_win.h"
#include "win/unique_handle_win.h"
#include "win/wipe_win.h"

namespace settings {
namespace {

std::wstring Decode(const std::string& bytes, bool utf8) {
  return utf8 ? win::ToWide(bytes) : win::FromAnsi(bytes);
}

bool WriteAll(HANDLE file, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // At most 1 MiB a call, so the cast to DWORD loses nothing; 2.5 MiB takes at least three
    // calls.
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    DWORD written = 0;
    // A write of zero bytes counts as a failure, or the loop would never end.
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
      return false;
    done += written;
  }
  return true;
}

}  // namespace

void ReadSettingsFile(const std::wstring& file, std::wstring& path, std::wstring& password) {
  path.clear();
  password.clear();
  win::UniqueFile handle(CreateFileW(file.c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) return;
  // Lines have no length limit, but nothing after line 2 counts: stop reading there.
  std::string bytes;
  bool failed = false;
  char buffer[4096];
  // The test runs over all the bytes so far, so a line split between two reads is still found.
  while (!HasBothLines(bytes)) {
    DWORD got = 0;
    if (!ReadFile(handle.get(), buffer, sizeof buffer, &got, nullptr)) {
      failed = true;
      break;
    }
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  win::Wipe(buffer, sizeof buffer);
  try {
    // At a normal end of file a last line without a line end is whole; after a failed read it may
    // be cut, so it is dropped.
    SettingsText text = failed ? ParseTruncatedSettingsText(bytes) : ParseSettingsText(bytes);
    win::Wipe(bytes);
    path = Decode(text.path, text.utf8);
    if (std::optional<std::wstring> unprotected = UnprotectPassword(text.password_line)) {
      password = std::move(*unprotected);
    } else {
      password = Decode(text.password_line, text.utf8);
    }
    win::Wipe(text.password_line);
  } catch (const std::exception&) {
    // Out of memory on a huge line: what was read so far stays.
  }
}

bool WriteSettingsFile(const std::wstring& file, const std::wstring& path,
                       const std::wstring& password) {
  SettingsText text;
  try {
    bool lossless = true;
    text.path = win::ToAnsi(path, &lossless);
    // The lossy ANSI text is thrown away and the path encoded again; the flag makes the serializer
    // put the mark first.
    if (!lossless) {
      text.path = win::FromWide(path);
      text.utf8 = true;
    }
    text.password_line = ProtectPassword(password);
  } catch (const std::exception&) {
    return false;
  }
  std::string bytes = SerializeSettingsText(text);

  // Beside the old file, so the replacement stays on one volume.
  std::wstring temp = file + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  bool complete = false;
  {
    // Opened without sharing, so the block must close this handle before the rename below can
    // work.
    win::UniqueFile out(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) return false;
    // Flushed before the rename, so the new name does not come to stand for data still in the
    // cache.
    complete = WriteAll(out.get(), bytes) && FlushFileBuffers(out.get());
  }
  if (complete &&
      MoveFileExW(temp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  DeleteFileW(temp.c_str());
  return false;
}

}  // namespace settings
