/*
 * Checks that the folder is cut right after the last backslash, whatever the kind or length of the
 * path, and is empty without one.
 */
#include "settings/program_folder.h"

#include <gtest/gtest.h>

namespace settings {
namespace {

TEST(FolderOfModulePath, KeepsEverythingUpToTheLastBackslash) {
  EXPECT_EQ(FolderOfModulePath(L"C:\\Program Files\\Kaldora\\kaldora.exe"),
            L"C:\\Program Files\\Kaldora\\");
  EXPECT_EQ(FolderOfModulePath(L"\\\\server\\share\\k.exe"), L"\\\\server\\share\\");
  EXPECT_EQ(FolderOfModulePath(L"C:\\k.exe"), L"C:\\");
}

TEST(FolderOfModulePath, NoBackslashGivesEmpty) {
  EXPECT_EQ(FolderOfModulePath(L"kaldora.exe"), L"");
  EXPECT_EQ(FolderOfModulePath(L""), L"");
}

TEST(FolderOfModulePath, LongPathsAreNotCut) {
  // The folder comes to 509 characters, well past the 260 of Windows' MAX_PATH.
  std::wstring folder =
      L"\\\\?\\C:\\" + std::wstring(300, L'a') + L"\\" + std::wstring(200, L'b') + L"\\";
  EXPECT_EQ(FolderOfModulePath(folder + L"kaldora.exe"), folder);
}

}  // namespace
}  // namespace settings
