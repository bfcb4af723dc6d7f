/*
 * Drives a live tray icon through the real shell, with the fixture posting the callback messages
 * that a mouse over the icon would cause. A posted message does nothing until Pump runs the loop,
 * which carries it to the manager's hidden window and lets the click timer fire. Outcomes are read
 * from the record the tray last filled, the shell's answer to a probe, and the flags and events.
 * The tooltip tests outside the fixture call the text functions directly and need no shell.
 */
#include "tray/TrayUnit_win.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Runs the message loop for `ms` milliseconds.
void Pump(DWORD ms) {
  // The unsigned subtraction below stays right when the tick counter wraps: from 0xFFFFFFF0 to
  // 0x10 gives 32.
  DWORD start = GetTickCount();
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(5);
  } while (GetTickCount() - start < ms);
}

// Whether the shell holds an icon for this window and id: a modify that changes nothing
// fails for an icon it does not know.
bool ShellHasIcon(HWND hwnd, UINT id) {
  NOTIFYICONDATAA probe = {};
  probe.cbSize = NOTIFYICONDATAA_V1_SIZE;
  probe.hWnd = hwnd;
  probe.uID = id;
  return Shell_NotifyIconA(NIM_MODIFY, &probe) != FALSE;
}

// Read by ChooseMenuItem, since a timer callback has no parameter for it.
int chosen_index;

// Runs inside the menu's own message loop, because the right click that opened the menu does not
// return until it closes.
void CALLBACK ChooseMenuItem(HWND, UINT, UINT_PTR id, DWORD) {
  HWND menu = FindWindowW(L"#32768", nullptr);
  if (menu == nullptr || !IsWindowVisible(menu)) return;  // not open yet: try again
  KillTimer(nullptr, id);
  // A fresh menu has nothing selected, so item 0 takes one Down and item 1 takes two before Enter.
  for (int i = 0; i <= chosen_index; ++i) PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
}

// Chooses the `index`th item of the menu that is open, once it is.
void ChooseMenuItemSoon(int index) {
  chosen_index = index;
  // With no window the system picks the timer's id and hands it to the callback, which needs it to
  // stop the timer.
  SetTimer(nullptr, 0, 100, &ChooseMenuItem);
}

class TrayTest : public testing::Test {
 protected:
  void SetUp() override {
    TrayCallbackMessage = RegisterWindowMessageW(L"REV.TrayNotifyIconMsg");
    manager_ = std::make_unique<TIconManager>();
    TrayIconManager = manager_.get();
    tray_ = std::make_unique<TTray>(nullptr);
  }
  void TearDown() override {
    // The tray goes first, while the manager's window that its icon is tied to still exists.
    tray_.reset();
    TrayIconManager = nullptr;
    manager_.reset();
  }
  void Mouse(UINT mouse_message, UINT id) {
    PostMessageW(manager_->WindowHandle(), TrayCallbackMessage, id, mouse_message);
  }
  void Mouse(UINT mouse_message) { Mouse(mouse_message, tray_->icon_id()); }
  bool Flags(bool left, bool dbl, bool right) const {
    return tray_->LeftClick == left && tray_->LeftDblClick == dbl && tray_->RightClick == right;
  }

  std::unique_ptr<TIconManager> manager_;
  std::unique_ptr<TTray> tray_;
};

TEST_F(TrayTest, TheShellHoldsTheIconExactlyWhileVisibleWithTheFirstVersionRecord) {
  HWND hwnd = manager_->WindowHandle();
  UINT id = tray_->icon_id();
  EXPECT_FALSE(ShellHasIcon(hwnd, id));
  // 91 characters against room for 63: the 11 of the first line and its break leave 52 for the
  // x's.
  tray_->SetHint(L"Tray test\r\n" + std::wstring(80, L'x'));
  tray_->SetIconVisible(true);
  EXPECT_TRUE(ShellHasIcon(hwnd, id));

  const NOTIFYICONDATAA& record = tray_->icon_data();
  // Six four-byte fields and a 64-byte tip make 24 + 64 = 88, which holds for a 32-bit build.
  EXPECT_EQ(record.cbSize, 88u);
  EXPECT_EQ(record.hWnd, hwnd);
  EXPECT_EQ(record.uID, id);
  EXPECT_EQ(record.uFlags, 7u);
  EXPECT_EQ(record.uCallbackMessage, TrayCallbackMessage);
  EXPECT_EQ(record.hIcon, LoadIconW(nullptr, MAKEINTRESOURCEW(32517)));  // no icon set
  EXPECT_EQ(std::string(record.szTip), "Tray test\r\n" + std::string(52, 'x'));

  // The same text again does not talk to the shell; an icon always does.
  tray_->SetHint(L"other");
  EXPECT_EQ(tray_->icon_data().uFlags, 4u);
  tray_->SetIcon(ui::Icon::CopyOf(LoadIconW(nullptr, MAKEINTRESOURCEW(32516))));
  EXPECT_EQ(tray_->icon_data().uFlags, 2u);
  EXPECT_EQ(tray_->icon_data().hIcon, tray_->Icon().handle());
  tray_->SetHint(L"other");
  // Still the icon's flag from the call before; a tip sent again would have left 4 here.
  EXPECT_EQ(tray_->icon_data().uFlags, 2u);

  tray_->SetIconVisible(false);
  EXPECT_FALSE(ShellHasIcon(hwnd, id));
  // Shown again so that destroying the tray, not hiding it, has to remove the icon.
  tray_->SetIconVisible(true);
  tray_.reset();
  EXPECT_FALSE(ShellHasIcon(hwnd, id));
}

TEST(TrayTip, TakesTheWideRecordOnlyWhenTheCodePageCannotHoldTheText) {
  struct Case {
    const wchar_t* hint;
    unsigned code_page;
    bool wide;
  } cases[] = {
      {L"Kaldora 1.5\r\nТелефонные коды городов", 1251, false},
      {L"Kaldora 1.5\r\nТелефонные коды городов", 1252, true},
      {L"Kaldora 1.5\r\nCodes", 1252, false},
      {L"Ёлки", 1251, false},
      {L"Ελλάδα", 1251, true},
      {L"", 1252, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code_page << " " << c.wide);
    EXPECT_EQ(TipNeedsWideRecord(c.hint, c.code_page), c.wide);
  }
}

TEST(TrayTip, TheWideTipIsCutWithoutSplittingASurrogatePair) {
  EXPECT_EQ(WideTrayTipText(L"abc", 63), L"abc");
  EXPECT_EQ(WideTrayTipText(std::wstring(70, L'ж'), 63), std::wstring(63, L'ж'));
  // U+1F4DE (telephone receiver) as the 63rd and 64th units: the whole pair goes.
  EXPECT_EQ(WideTrayTipText(std::wstring(62, L'x') + L"\U0001F4DE", 63), std::wstring(62, L'x'));
}

TEST_F(TrayTest, ATipTheCodePageCannotHoldStillReachesTheShell) {
  HWND hwnd = manager_->WindowHandle();
  tray_->SetHint(L"Kaldora 1.5\r\nΕλλάδα Ελλάδα");  // Greek: in neither 1251 nor 1252
  tray_->SetIconVisible(true);
  EXPECT_TRUE(ShellHasIcon(hwnd, tray_->icon_id()));
  // Under another code page, such as a Greek one, the tip may fit the ANSI record, so nothing is
  // claimed there.
  if (GetACP() == 1251 || GetACP() == 1252) EXPECT_TRUE(tray_->sent_wide_record());
  tray_->SetHint(L"Kaldora 1.5");
  EXPECT_FALSE(tray_->sent_wide_record());
  EXPECT_EQ(std::string(tray_->icon_data().szTip), "Kaldora 1.5");
}

TEST_F(TrayTest, UnderACyrillicCodePageTheAnsiRecordHoldsARussianTip) {
  if (GetACP() != 1251) GTEST_SKIP() << "for code page 1251 (ctest runs it so as well)";
  tray_->SetHint(L"Kaldora 1.5\r\nТелефонные коды городов");
  tray_->SetIconVisible(true);
  EXPECT_TRUE(ShellHasIcon(manager_->WindowHandle(), tray_->icon_id()));
  EXPECT_FALSE(tray_->sent_wide_record());
  // One byte a letter in code page 1251, and 36 bytes in all, so nothing is cut.
  EXPECT_EQ(std::string(tray_->icon_data().szTip),
            "Kaldora 1.5\r\n\xD2\xE5\xEB\xE5\xF4\xEE\xED\xED\xFB\xE5 \xEA\xEE\xE4\xFB "
            "\xE3\xEE\xF0\xEE\xE4\xEE\xE2");
}

TEST_F(TrayTest, ClicksThroughTheHiddenWindowSetTheFlagsAndRaiseTheEvents) {
  int clicks = 0, dblclicks = 0;
  ui::Object* click_sender = nullptr;
  ui::Object* dblclick_sender = nullptr;
  tray_->OnClick = [&](ui::Object* sender) { ++clicks, click_sender = sender; };
  tray_->OnDblClick = [&](ui::Object* sender) { ++dblclicks, dblclick_sender = sender; };
  const DWORD delay = GetDoubleClickTime();

  Mouse(WM_LBUTTONDOWN);
  // Far shorter than a double-click time: the flag is set at once while the click still waits for
  // its timer.
  Pump(50);
  EXPECT_TRUE(Flags(true, false, false));
  EXPECT_EQ(clicks, 0);
  Pump(delay + 200);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(click_sender, tray_.get());

  // The order Windows reports for a double click: the second press arrives as the double-click
  // message, not as another button-down.
  Mouse(WM_LBUTTONDOWN);
  Mouse(WM_LBUTTONUP);
  Mouse(WM_LBUTTONDBLCLK);
  Mouse(WM_LBUTTONUP);
  Pump(delay + 200);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(dblclicks, 1);
  EXPECT_EQ(dblclick_sender, manager_.get());
  EXPECT_TRUE(Flags(false, true, false));

  // An id that is no tray (stale, or from another process) is ignored.
  Mouse(WM_RBUTTONDOWN, tray_->icon_id() + 1);
  Pump(50);
  EXPECT_TRUE(Flags(false, true, false));
  Mouse(WM_RBUTTONDOWN);  // no menu: only the flag
  Pump(50);
  EXPECT_TRUE(Flags(false, false, true));
}

TEST_F(TrayTest, ARightClickPopsTheMenuUntilTheMenuIsDestroyed) {
  int chosen = 0;
  auto menu = std::make_unique<ui::PopupMenu>();
  menu->Add(L"Первый", [&] { chosen = 1; });
  menu->Add(L"Второй", [&] { chosen = 2; });
  tray_->SetPopupMenu(menu.get());
  // Started before the right click is handled, since that call then blocks until the menu closes.
  // Index 1 is the second item, hence the 2 below.
  ChooseMenuItemSoon(1);
  Mouse(WM_RBUTTONDOWN);
  Pump(600);
  EXPECT_EQ(chosen, 2);
  EXPECT_TRUE(Flags(false, false, true));

  menu.reset();
  EXPECT_EQ(tray_->PopupMenu(), nullptr);
  tray_->LeftDblClick = true;
  Mouse(WM_RBUTTONDOWN);
  Pump(300);
  EXPECT_EQ(FindWindowW(L"#32768", nullptr), nullptr);
  EXPECT_TRUE(Flags(false, false, true));
}

TEST_F(TrayTest, VisibleIconsComeBackWhenTheTaskbarIsRecreated) {
  // Never made visible, so the re-creation must not add it.
  TTray hidden(nullptr);
  tray_->SetIconVisible(true);
  HWND hwnd = manager_->WindowHandle();
  // The shell losing its icons, as when it restarts.
  NOTIFYICONDATAA lost = tray_->icon_data();
  // Goes past the tray, which still counts itself visible; that is the state a restarted shell
  // leaves behind.
  Shell_NotifyIconA(NIM_DELETE, &lost);
  ASSERT_FALSE(ShellHasIcon(hwnd, tray_->icon_id()));

  PostMessageW(hwnd, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  Pump(100);
  EXPECT_TRUE(ShellHasIcon(hwnd, tray_->icon_id()));
  EXPECT_FALSE(ShellHasIcon(hwnd, hidden.icon_id()));
}

}  // namespace
