/*
 * Drives a real TForm5 with window messages and checks its layout, its password field and its
 * browse dialog. The fixture builds a new window for each test, over settings that store nothing.
 * Where a test needs a second party, FromOtherThread runs a lambda on another thread while the
 * test thread pumps messages, because a window's messages are handled only on the thread that
 * created it. Clicks are posted, so they take effect once that pumping starts.
 */
#include "ui/DBconfig_win.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

#include "ui/About_win.h"
#include "ui/win/application_win.h"
#include "ui/win/controls_win.h"
#include "ui/win/password_edit_win.h"

namespace {

using namespace std::chrono_literals;

// The function-local static makes the initialization run once per process, however many tests call
// this.
void EnsureApplication() {
  static const bool initialized = [] {
    ui::Application::Initialize();
    return true;
  }();
  (void)initialized;
}

// Runs `f` on another thread while this one keeps handling messages, as the message
// loop would while another program talks to the window.
template <typename F>
auto FromOtherThread(F f) {
  auto result = std::async(std::launch::async, f);
  // A zero wait only polls. The pumping in between also lets messages sent by the other thread be
  // handled; without it a SendMessageW there would block and the future would never become ready.
  while (result.wait_for(0ms) != std::future_status::ready) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // The future becoming ready posts no message, so the 10 ms limit bounds how late the loop
    // notices it; input wakes it sooner.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  // Passes on the lambda's result, or rethrows the exception it ended with.
  return result.get();
}

RECT ChildRect(HWND parent, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  // Treats the RECT as two POINTs, its top left and bottom right corners; the null source window
  // stands for screen coordinates.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void Click(HWND button) {
  // Posted rather than sent: the browse click runs a modal dialog, and a sent message would not
  // return until that dialog closed. The point (3, 3) lies inside even the smaller button, 23 x
  // 22.
  PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

// Settings that are never stored: the tests here drive the window only.
class UnstoredSettings : public ui::DatabaseSettings {
 public:
  void ReadSettings(std::wstring& path, std::wstring& password) override {
    path.clear();
    password.clear();
  }
  bool WriteSettings(const std::wstring&, const std::wstring&) override { return false; }
  void ConnectDatabase() override {}
  std::wstring program_folder() const override { return folder; }
  // What program_folder() reports, and so where the browse dialog starts; empty until a test sets
  // it.
  std::wstring folder;
};

class SettingsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    // The skip returns from SetUp before the window is made, and the test body is not run, so no
    // test meets a null form.
    if (ui::ScreenDpi() != 96) GTEST_SKIP() << "layout figures are for 96 dpi";
    form = std::make_unique<TForm5>(settings);
  }
  // Declared before the form, so destroyed after it: the form keeps a reference to these settings.
  UnstoredSettings settings;
  std::unique_ptr<TForm5> form;
};

TEST_F(SettingsWindow, PlacesEveryControlAndLetsTheKeyboardReachOnlyTheTwoEdits) {
  HWND hwnd = form->hwnd();
  EXPECT_EQ(ui::WindowText(hwnd), L"Свойства БД");
  EXPECT_TRUE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(GetWindowLongW(hwnd, GWL_STYLE) & (WS_THICKFRAME | WS_MAXIMIZEBOX));
  RECT client;
  GetClientRect(hwnd, &client);
  // The form's 277 x 130 are the size of the client area; caption and borders come on top.
  EXPECT_EQ(client.right, 277);
  EXPECT_EQ(client.bottom, 130);

  struct Expected {
    HWND control;
    int left, top, width, height;  // labels: as wide and high as their text
    const wchar_t* text;
    bool tab_stop;
  } controls[] = {
      {form->Label1, 8, 8, 0, 0, L"Путь к файлу", false},
      {form->Edit1, 8, 24, 233, 21, L"", true},
      {form->SpeedButton2.hwnd(), 248, 24, 23, 22, L"", false},
      {form->Label2, 8, 48, 0, 0, L"Пароль", false},
      {form->Edit2, 8, 64, 233, 21, L"", true},
      {form->SpeedButton1.hwnd(), 80, 96, 121, 25, L"Применить", false},
  };
  for (const Expected& c : controls) {
    SCOPED_TRACE(testing::Message() << "control at " << c.left << ", " << c.top);
    RECT r = ChildRect(hwnd, c.control);
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.top, c.top);
    // Zero width marks a label, whose size follows from the font and is compared with measured
    // text instead.
    if (c.width > 0) {
      EXPECT_EQ(r.right - r.left, c.width);
      EXPECT_EQ(r.bottom - r.top, c.height);
    } else {
      // Measures with the form's font in the label's own device context. The previous font is
      // selected back before the context is released.
      HDC dc = GetDC(c.control);
      HGDIOBJ old = SelectObject(dc, form->font());
      SIZE text = {};
      GetTextExtentPoint32W(dc, c.text, lstrlenW(c.text), &text);
      SelectObject(dc, old);
      ReleaseDC(c.control, dc);
      EXPECT_GE(r.right - r.left, text.cx);
      EXPECT_GE(r.bottom - r.top, text.cy);
      // The labels start at 8 and 48 and the edits at 24 and 64, so 16 pixels is all the height a
      // label may take.
      EXPECT_LE(r.bottom, c.top + 16) << "runs into the field below";
    }
    EXPECT_EQ(ui::WindowText(c.control), c.text);
    EXPECT_EQ((GetWindowLongW(c.control, GWL_STYLE) & WS_TABSTOP) != 0, c.tab_stop);
  }
  // With two tab stops the order wraps round, so Edit2 is both the next and the previous stop from
  // Edit1.
  EXPECT_EQ(GetNextDlgTabItem(hwnd, form->Edit1, FALSE), form->Edit2);
  EXPECT_EQ(GetNextDlgTabItem(hwnd, form->Edit2, FALSE), form->Edit1);
  EXPECT_EQ(GetNextDlgTabItem(hwnd, form->Edit1, TRUE), form->Edit2);
}

TEST_F(SettingsWindow, PasswordIsMaskedAndCannotBeReadOrUnmaskedFromOutside) {
  HWND edit = form->Edit2;
  SetWindowTextW(edit, L"Секрет42");
  EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_PASSWORD);
  EXPECT_NE(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), 0);
  // PasswordText is how the program itself reads the field; the plain requests below must come
  // back empty.
  EXPECT_EQ(ui::PasswordText(edit), L"Секрет42");

  struct Seen {
    std::wstring text, line;
    LRESULT length;
    WCHAR mask_after;
  };
  Seen seen = FromOtherThread([edit] {
    Seen s;
    // Filled beforehand, so an empty result shows that the request wrote an empty string and did
    // not merely leave the buffer alone.
    wchar_t buffer[64] = L"unchanged";
    SendMessageW(edit, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(buffer));
    s.text = buffer;
    s.length = SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
    wchar_t line[64] = {};
    // EM_GETLINE reads the buffer's capacity from its first element and adds no terminator. With
    // 63 of the 64 elements offered, the last stays zero and ends the string.
    line[0] = 63;
    SendMessageW(edit, EM_GETLINE, 0, reinterpret_cast<LPARAM>(line));
    s.line = line;
    // Asks for the mask to be taken off; the character read back next must still be nonzero.
    SendMessageW(edit, EM_SETPASSWORDCHAR, 0, 0);
    s.mask_after = static_cast<WCHAR>(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0));
    return s;
  });
  EXPECT_EQ(seen.text, L"");
  EXPECT_EQ(seen.length, 0);
  EXPECT_EQ(seen.line.find(L"Секрет"), std::wstring::npos);
  EXPECT_NE(seen.mask_after, 0);
  // Even this thread's plain text request gets nothing.
  EXPECT_EQ(ui::WindowText(edit), L"");

  // Copying out of the field puts nothing of the password on the clipboard.
  ASSERT_TRUE(OpenClipboard(nullptr));
  // Starts from an empty clipboard, so password text found later could only come from the copy or
  // cut. It is closed again because the edit could not open it otherwise.
  EmptyClipboard();
  CloseClipboard();
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, WM_COPY, 0, 0);
  SendMessageW(edit, WM_CUT, 0, 0);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  std::wstring clip = data ? static_cast<const wchar_t*>(GlobalLock(data)) : L"";
  if (data) GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(clip.find(L"Секрет"), std::wstring::npos);
  // The cut must not have removed the text either.
  EXPECT_EQ(ui::PasswordText(edit), L"Секрет42");
}

// The open dialog of the browse button, found from another thread once it is up.
HWND WaitForFileDialog(HWND owner) {
  // Up to 1500 rounds of 20 ms, about 30 seconds, before giving up with null.
  for (int i = 0; i < 1500; ++i) {
    HWND dialog = nullptr;
    // #32770 is the window class of system dialogs, which other programs show too, so the owner
    // decides. Passing the last match back in continues the search after it.
    while ((dialog = FindWindowExW(nullptr, dialog, L"#32770", nullptr)) != nullptr) {
      if (GetWindow(dialog, GW_OWNER) == owner && IsWindowVisible(dialog)) return dialog;
    }
    Sleep(20);
  }
  return nullptr;
}

// The dialog's file name field.
HWND FileNameField(HWND dialog) {
  HWND combo = GetDlgItem(dialog, 0x47C);  // cmb13
  if (combo != nullptr) {
    // The edit sits inside the combo box; the combo itself is the fallback when no direct child
    // edit is found.
    HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr);
    return edit != nullptr ? edit : combo;
  }
  return GetDlgItem(dialog, 0x480);  // edt1
}

// Presses a button of the dialog and waits for it to close. A dialog that stays (it
// complains about the name, say) is cancelled, with whatever box it opened, so the test
// fails instead of hanging.
bool Press(HWND dialog, int button) {
  // Posted, so a message box that the command opens cannot block this thread. The wait that
  // follows lasts up to 250 x 20 ms, 5 seconds.
  PostMessageW(dialog, WM_COMMAND, button, 0);
  for (int i = 0; i < 250 && IsWindow(dialog); ++i) Sleep(20);
  if (!IsWindow(dialog)) return true;
  HWND box = nullptr;
  while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr)) != nullptr) {
    if (GetWindow(box, GW_OWNER) == dialog) PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
  }
  // Gives the box time to close before its owner is cancelled in turn.
  Sleep(200);
  PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  return false;
}

TEST_F(SettingsWindow, BrowseTakesATypedMissingFileOffersItAgainAndCancelKeepsThePath) {
  std::wstring folder = L"" KALDORA_BINARY_DIR L"\\";
  // The path is later compared character by character with the one the dialog returns, which uses
  // backslashes.
  for (wchar_t& c : folder) c = c == L'/' ? L'\\' : c;
  settings.folder = folder;
  TForm4 other;  // another window of the program, to be held up while the dialog runs
  other.Show();
  HWND owner = form->hwnd();
  HWND other_hwnd = other.hwnd();
  const std::wstring missing = folder + L"missing base.mdb";

  struct Seen {
    bool dialog = false, accepted = false, other_enabled = true;
  };
  // Stays in the queue until FromOtherThread pumps. The dialog then runs its own message loop
  // inside that dispatch, while the other thread finds it and fills it in.
  Click(form->SpeedButton2.hwnd());
  Seen seen = FromOtherThread([&] {
    Seen s;
    HWND dialog = WaitForFileDialog(owner);
    if (dialog == nullptr) return s;
    s.dialog = true;
    s.other_enabled = IsWindowEnabled(other_hwnd) != FALSE;
    SendMessageW(FileNameField(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(missing.c_str()));
    s.accepted = Press(dialog, IDOK);
    return s;
  });
  ASSERT_TRUE(seen.dialog);
  EXPECT_TRUE(seen.accepted);
  EXPECT_FALSE(seen.other_enabled);
  EXPECT_TRUE(IsWindowEnabled(other_hwnd));
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(ui::WindowText(form->Edit1), missing);

  // Differs from the picked file, to show that the next dialog offers the last pick, not the text
  // of Edit1, and that cancelling leaves this text alone.
  SetWindowTextW(form->Edit1, L"..\\typed.mdb");
  Click(form->SpeedButton2.hwnd());
  std::wstring offered = FromOtherThread([&] {
    HWND dialog = WaitForFileDialog(owner);
    if (dialog == nullptr) return std::wstring(L"no dialog");
    wchar_t buffer[1024] = {};
    SendMessageW(FileNameField(dialog), WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer));
    Press(dialog, IDCANCEL);
    return std::wstring(buffer);
  });
  // Looks for the name alone, so it does not matter whether the dialog shows the folder with it.
  EXPECT_NE(offered.find(L"missing base.mdb"), std::wstring::npos) << "offered: " << offered;
  EXPECT_EQ(ui::WindowText(form->Edit1), L"..\\typed.mdb");
}

}  // namespace
