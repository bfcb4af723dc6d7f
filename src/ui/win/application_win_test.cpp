/*
 * Checks RunGuarded with a real message box: the test's thread blocks in the box while a second
 * thread finds it, reads its text and closes it.
 */
#include "ui/win/application_win.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace ui {
namespace {

BOOL CALLBACK FindOwnMessageBox(HWND hwnd, LPARAM lp) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  wchar_t cls[16] = {};
  GetClassNameW(hwnd, cls, 16);
  if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd) && std::wstring(cls) == L"#32770") {
    *reinterpret_cast<HWND*>(lp) = hwnd;
    return FALSE;
  }
  return TRUE;
}

// Waits for a message box of this process, reads its text and presses OK.
std::wstring AnswerMessageBox() {
  // Gives up after about 10 seconds: 500 tries, 20 ms apart.
  for (int i = 0; i < 500; ++i) {
    HWND box = nullptr;
    EnumWindows(&FindOwnMessageBox, reinterpret_cast<LPARAM>(&box));
    if (box != nullptr) {
      wchar_t text[256] = {};
      GetDlgItemTextW(box, 0xFFFF, text, 256);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      return text;
    }
    Sleep(20);
  }
  return L"<no message box>";
}

TEST(Application, EscapingExceptionIsReportedAndTheProgramCarriesOn) {
  std::wstring shown;
  // Started before RunGuarded, which does not return until the box is closed.
  std::thread answer([&] { shown = AnswerMessageBox(); });
  bool after = false;
  Application::RunGuarded([] { throw std::runtime_error("Table1: no such column"); });
  after = true;
  // The other thread writes `shown`, so it may be read only after the join.
  answer.join();
  EXPECT_TRUE(after);
  EXPECT_EQ(shown,
            L"Непредвиденная ошибка.\n\nTable1: no such column");  // in Russian, its text below
}

}  // namespace
}  // namespace ui
