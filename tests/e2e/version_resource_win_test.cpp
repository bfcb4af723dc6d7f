// The version information of kaldora.exe as Windows reads it (file properties).
#include <windows.h>
#include <gtest/gtest.h>

#include <vector>

#include "harness_win.h"

namespace e2e {
namespace {

// Loads the whole version block of the executable into one buffer, then checks its three parts in
// turn: the fixed binary numbers, the language table and the strings stored under that language.
// VerQueryValueW hands back pointers into the buffer, so it must stay alive and keep its size
// while they are in use.
TEST(VersionResource, RussianVersionInformationOfRelease150) {
  std::wstring exe = KaldoraExe();
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  ASSERT_GT(size, 0u) << "no version information";
  std::vector<char> data(size);
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, data.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010005u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010005u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  // The length is in bytes here: one pair of language and code page is two WORDs.
  ASSERT_GE(length, 4u);
  EXPECT_EQ(translation[0], 0x0419);
  EXPECT_EQ(translation[1], 1251);

  struct {
    const wchar_t* name;
    const wchar_t* value;
  } strings[] = {
      {L"FileDescription", L"Телефонные коды"},
      {L"FileVersion", L"1.5.0.0"},
      {L"ProductVersion", L"1.5.0.0"},
      {L"ProductName", L"Kaldora"},
      {L"OriginalFilename", L"kaldora.exe"},
      {L"InternalName", L"kaldora"},
      {L"CompanyName", L"Kaldora"},
      {L"LegalCopyright", L"© Kaldora, 2026"},
  };
  for (const auto& s : strings) {
    // The string block is named by the translation pair in hex: 0419, then 1251 as 04E3.
    std::wstring key = std::wstring(L"\\StringFileInfo\\041904E3\\") + s.name;
    wchar_t* value = nullptr;
    ASSERT_TRUE(VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void**>(&value), &length))
        << "no " << testing::PrintToString(std::wstring(s.name));
    EXPECT_EQ(std::wstring(value), s.value);
  }
}

}  // namespace
}  // namespace e2e
