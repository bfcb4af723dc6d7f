// The database file as the program holds it open on Windows: other readers and a replacement
// by renames (as update-database.cmd makes it) get in, a writer does not; a directory or a
// device is refused.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "jet/database.h"
#include "jet/errors.h"
#include "jet/writer.h"

namespace jet {
namespace {

std::wstring TempFolder() {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  const std::wstring folder = std::wstring(temp) + L"kaldora-source-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

std::string Narrow(const std::wstring& wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, out.data(), size, nullptr, nullptr);
  out.pop_back();
  return out;
}

void WriteTable(const std::wstring& path, std::int64_t value) {
  DatabaseWriter w(Narrow(path));
  w.BeginTable("T", {{"N", ColumnType::kLongInteger}});
  w.AddRow({Value{value}});
  w.Finish();
}

std::int64_t ReadValue(const Database& db) {
  auto rows = db.OpenTable("T")->Rows();
  EXPECT_TRUE(rows->Next());
  return std::get<std::int64_t>(rows->Get(0));
}

TEST(WinFileSource, ReadersAndARenameGetInButNoWriter) {
  const std::wstring folder = TempFolder();
  const std::wstring path = folder + L"codes.mdb";
  const std::wstring fresh = folder + L"codes-new.mdb";
  WriteTable(path, 1);
  WriteTable(fresh, 2);
  {
    auto db = Database::Open(Narrow(path));
    EXPECT_EQ(ReadValue(*db), 1);
    HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    CloseHandle(reader);
    HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    // As update-database.cmd replaces it: the open file moved away, the new one moved in,
    // the old one deleted (gone when the database lets go of it). The open database then
    // reads the new file.
    const std::wstring old = folder + L"codes-old.mdb";
    ASSERT_TRUE(MoveFileExW(path.c_str(), old.c_str(), MOVEFILE_REPLACE_EXISTING)) << GetLastError();
    ASSERT_TRUE(MoveFileExW(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) << GetLastError();
    EXPECT_TRUE(DeleteFileW(old.c_str())) << GetLastError();
    EXPECT_EQ(ReadValue(*db), 1);  // the version it holds, whole
    EXPECT_TRUE(db->Refresh());
    EXPECT_EQ(ReadValue(*db), 2);
  }
  EXPECT_TRUE(DeleteFileW(path.c_str()));
  EXPECT_THROW(Database::Open(Narrow(folder)), IoError);
  EXPECT_THROW(Database::Open("NUL"), IoError);
  RemoveDirectoryW(folder.c_str());
}

}  // namespace
}  // namespace jet
