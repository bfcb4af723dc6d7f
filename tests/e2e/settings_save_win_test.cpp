// Saving the settings from the settings window when the file cannot be replaced.
#include <gtest/gtest.h>

#include "app/command_ids.h"
#include "harness_win.h"

namespace e2e {
namespace {

constexpr int kApply = 301;  // the settings window's "Применить"

TEST(SettingsSave, AFailedSaveIsReportedAndKeepsTheOldFile) {
  SKIP_WITHOUT_JET_TEST_FILES();
  ProgramFolder folder;
  folder.UseDatabase(JetTestFile(L"jet4-nopw-2000.mdb"));
  const std::string old_bytes = folder.ReadFile(L"config.ini");
  Program program(folder);
  HWND main = program.WaitForWindow(app::kMainWindowClass, L"Телефонные коды");
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(program.MessageBoxes().empty());

  Command(main, app::kCmdN1);
  HWND settings = program.WaitForWindow(L"TForm5", nullptr, kTimeoutMs);
  ASSERT_NE(settings, nullptr);
  if (Child(settings, kApply) == nullptr) GTEST_SKIP() << "the settings window is not built yet";
  std::vector<HWND> edits = Children(settings, L"Edit");
  ASSERT_EQ(edits.size(), 2u);
  Send(edits[0], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"..\\other.mdb"));

  // Another program holds the file open for reading: it can be read but not replaced.
  HANDLE lock = CreateFileW((folder.path() + L"config.ini").c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  Click(Child(settings, kApply));
  MessageBoxInfo box = program.WaitForMessageBox(kTimeoutMs);
  EXPECT_EQ(box.text, L"Не удалось сохранить настройки");
  EXPECT_EQ(box.caption, L"Ошибка");
  EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
  EXPECT_FALSE(box.has_icon);
  EXPECT_EQ(box.owner, nullptr);
  if (box.hwnd != nullptr) PressOk(box.hwnd);

  // The reconnection reads the old settings, which still open the database.
  EXPECT_TRUE(WaitUntilGone(settings));
  EXPECT_TRUE(WaitUntil([&] { return Enabled(Child(main, app::kIdSpeedButton1)); }));
  Pause(300);
  EXPECT_TRUE(program.MessageBoxes().empty());
  CloseHandle(lock);
  EXPECT_EQ(folder.ReadFile(L"config.ini"), old_bytes);
  program.End(main);
  EXPECT_FALSE(folder.Exists(L"config.ini." + std::to_wstring(program.process_id()) + L".tmp"));
}

}  // namespace
}  // namespace e2e
