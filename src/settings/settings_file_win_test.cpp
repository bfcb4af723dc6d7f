// The settings file with the real file system and the real DPAPI.
#include "settings/settings_file_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "settings/protection_win.h"

namespace settings {
namespace {

// Gives each test a folder of its own with the path of a config.ini that does not exist yet. The
// raw byte helpers bypass the code under test, so a test can check one direction without relying
// on the other.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    // The process id keeps parallel runs apart and the counter keeps the tests of one run apart.
    folder_ = std::wstring(temp) + L"kaldora-settings-" + std::to_wstring(GetCurrentProcessId()) +
              L"-" + std::to_wstring(++counter_) + L"\\";
    CreateDirectoryW(folder_.c_str(), nullptr);
    file_ = folder_ + L"config.ini";
  }
  void TearDown() override {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder_ + L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        // The listing also returns the "." and ".." entries, on which DeleteFileW merely fails.
        // The files must go first, since RemoveDirectoryW takes only an empty folder.
        DeleteFileW((folder_ + data.cFileName).c_str());
      } while (FindNextFileW(find, &data));
      FindClose(find);
    }
    RemoveDirectoryW(folder_.c_str());
  }

  void WriteBytes(const std::string& bytes) {
    HANDLE h = CreateFileW(file_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
  }
  std::string ReadBytes() {
    HANDLE h = CreateFileW(file_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    // A marker rather than an empty string, so that a missing file differs from an empty one.
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    // One read of up to 1 MiB, enough for the files whose bytes the tests compare; the string is
    // then cut to what arrived.
    std::string bytes(1 << 20, '\0');
    DWORD got = 0;
    ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(h);
    bytes.resize(got);
    return bytes;
  }
  int FilesInFolder() {
    int n = 0;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder_ + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
      // Directories are skipped, which leaves out "." and "..", so a count of 1 means config.ini
      // alone.
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return n;
  }
  void Read(std::wstring& path, std::wstring& password) {
    // Old values in both strings show that ReadSettingsFile clears them even when it finds no
    // file.
    path = L"stale";
    password = L"stale";
    ReadSettingsFile(file_, path, password);
  }

  inline static int counter_ = 0;
  std::wstring folder_;
  std::wstring file_;
};

TEST_F(SettingsFileTest, RoundTripKeepsThePasswordProtected) {
  // Quotes, a semicolon, a space and Cyrillic letters: none of them may break the line or get lost
  // on the way.
  const std::wstring password = L"p@ss \"word\"; пароль";
  ASSERT_TRUE(WriteSettingsFile(file_, L"..\\codes.mdb", password));
  std::string bytes = ReadBytes();
  std::size_t first_end = bytes.find("\r\n");
  ASSERT_NE(first_end, std::string::npos);
  // The path is ASCII, so it starts at byte 0 with no mark before it.
  EXPECT_EQ(bytes.substr(0, first_end), "..\\codes.mdb");
  std::string line2 = bytes.substr(first_end + 2);
  ASSERT_GE(line2.size(), 2u);
  EXPECT_EQ(line2.substr(line2.size() - 2), "\r\n");
  // With the final CR LF cut off, any CR or LF still found would mean that the protected form
  // spans lines.
  line2.resize(line2.size() - 2);
  EXPECT_EQ(line2.rfind("{DPAPI}", 0), 0u);
  EXPECT_EQ(line2.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(line2.find("p@ss"), std::string::npos);
  for (char c : line2) EXPECT_TRUE(c > ' ' && c < 127) << "not printable: " << int(c);

  std::wstring path, read_password;
  Read(path, read_password);
  EXPECT_EQ(path, L"..\\codes.mdb");
  EXPECT_EQ(read_password, password);
  EXPECT_EQ(FilesInFolder(), 1) << "the temporary file was left behind";
}

// Follows a plain password through one upgrade: read as it stands, saved protected, read back the
// same.
TEST_F(SettingsFileTest, PlainPasswordOfAnOlderFileIsReadAndSavedProtected) {
  WriteBytes("C:\\db\\codes.mdb\r\nsecret\r\n");
  std::wstring path, password;
  Read(path, password);
  EXPECT_EQ(path, L"C:\\db\\codes.mdb");
  EXPECT_EQ(password, L"secret");

  ASSERT_TRUE(WriteSettingsFile(file_, path, password));
  // Looks at the raw bytes, since reading through ReadSettingsFile would give the same password in
  // either form.
  EXPECT_EQ(ReadBytes().find("secret"), std::string::npos);
  Read(path, password);
  EXPECT_EQ(password, L"secret");

  // A plain password that only looks protected is still a plain password.
  WriteBytes("C:\\a.mdb\n{DPAPI}AQID\n");
  // The prefix is there but unprotecting yields nothing, so the reader falls back to the whole
  // line, prefix included.
  Read(path, password);
  EXPECT_EQ(password, L"{DPAPI}AQID");
}

TEST_F(SettingsFileTest, MissingShortAndEmptyFiles) {
  std::wstring path, password;
  Read(path, password);
  EXPECT_EQ(path, L"");
  EXPECT_EQ(password, L"");
  // Reading must not create the file.
  EXPECT_EQ(ReadBytes(), "<missing>");

  WriteBytes("");
  Read(path, password);
  EXPECT_EQ(path, L"");
  EXPECT_EQ(password, L"");

  WriteBytes("C:\\only.mdb");
  // The read ends normally, so the line counts as whole although no line end follows it.
  Read(path, password);
  EXPECT_EQ(path, L"C:\\only.mdb");
  EXPECT_EQ(password, L"");
}

TEST_F(SettingsFileTest, LongLinesAndTextAfterLineTwo) {
  std::string long_path = "C:\\" + std::string(70000, 'd') + "\\codes.mdb";
  WriteBytes(long_path + "\npw\nthird line\r\n" + std::string(100000, 'x'));
  std::wstring path, password;
  Read(path, password);
  EXPECT_EQ(path.size(), long_path.size());
  EXPECT_EQ(password, L"pw");
}

TEST_F(SettingsFileTest, PathTheAnsiCodePageCannotHoldIsWrittenAsUtf8) {
  // With UTF-8 as the ANSI code page the path would be held without loss and no mark written.
  if (GetACP() == CP_UTF8) GTEST_SKIP() << "the ANSI code page is UTF-8 here";
  const std::wstring path = L"C:\\\U0001F4DE\\codes.mdb";  // no ANSI code page has it
  ASSERT_TRUE(WriteSettingsFile(file_, path, L"pw"));
  std::string bytes = ReadBytes();
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  // After the 3 bytes of the mark come 3 for the drive, 4 for the one character outside the ANSI
  // code page and 4 for the start of the file name: 11 in all.
  EXPECT_EQ(bytes.substr(3, 11), "C:\\\xF0\x9F\x93\x9E\\cod");
  std::wstring read_path, password;
  Read(read_path, password);
  EXPECT_EQ(read_path, path);
  EXPECT_EQ(password, L"pw");

  // An ASCII path stays in the ANSI code page, without the mark.
  ASSERT_TRUE(WriteSettingsFile(file_, L"C:\\codes.mdb", L""));
  // 12 bytes of path and 2 of line end, starting at byte 0, leave no place for a mark.
  EXPECT_EQ(ReadBytes().substr(0, 14), "C:\\codes.mdb\r\n");
}

TEST_F(SettingsFileTest, FailedWriteLeavesTheOldFile) {
  ASSERT_TRUE(WriteSettingsFile(file_, L"C:\\old.mdb", L"old"));
  std::string old_bytes = ReadBytes();
  // Another program holds the file open without sharing: it cannot be replaced.
  HANDLE lock = CreateFileW(file_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  // The temporary file is written in full here and only the rename fails, so this covers the
  // clean-up after a complete write.
  EXPECT_FALSE(WriteSettingsFile(file_, L"C:\\new.mdb", L"new"));
  // Released before ReadBytes, which could not open the file while the lock is held.
  CloseHandle(lock);
  EXPECT_EQ(ReadBytes(), old_bytes);
  EXPECT_EQ(FilesInFolder(), 1) << "the temporary file was left behind";

  // A folder that does not exist: nothing to write into.
  EXPECT_FALSE(WriteSettingsFile(folder_ + L"missing\\config.ini", L"C:\\a.mdb", L""));
}

TEST(Protection, ForeignBlobIsNotAPassword) {
  std::string line = ProtectPassword(L"x");
  EXPECT_EQ(UnprotectPassword(line), L"x");
  // An empty password comes back as an empty string, not as nothing: the two results mean
  // different things to the reader.
  EXPECT_EQ(UnprotectPassword(ProtectPassword(L"")), L"");
  // Base64 of bytes that are no protected data.
  EXPECT_FALSE(UnprotectPassword("{DPAPI}AAECAwQFBgcICQ==").has_value());
  EXPECT_FALSE(UnprotectPassword("secret").has_value());
}

}  // namespace
}  // namespace settings
