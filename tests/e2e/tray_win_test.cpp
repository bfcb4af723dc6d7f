// The main window in the notification area, driven through the icon of Wine's desktop
// taskbar: mouse messages on the icon's place reach the program as the shell's callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_ids.h"
#include "harness_win.h"

#include <commctrl.h>
#include <tlhelp32.h>

namespace e2e {
namespace {

// An icon of the shell's notification area, as its tooltip control knows it.
struct ShellIcon {
  HWND tray = nullptr;  // the window that draws it and takes its clicks
  RECT rect = {};       // in the tray window's client coordinates
  std::wstring tip;
};

// The notification-area icons of Wine's desktop taskbar, read from the tooltip control of
// the process that shows it (one tool per icon).
std::vector<ShellIcon> ShellIcons() {
  std::vector<ShellIcon> icons;
  HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
  if (tray == nullptr) return icons;
  DWORD shell_pid = 0;
  GetWindowThreadProcessId(tray, &shell_pid);
  HANDLE shell =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, shell_pid);
  if (shell == nullptr) return icons;
  constexpr SIZE_T kTextChars = 256;
  auto* remote =
      static_cast<BYTE*>(VirtualAllocEx(shell, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE));
  HWND tooltip = nullptr;
  while (remote != nullptr &&
         (tooltip = FindWindowExW(nullptr, tooltip, TOOLTIPS_CLASSW, nullptr)) != nullptr) {
    DWORD pid = 0;
    GetWindowThreadProcessId(tooltip, &pid);
    if (pid != shell_pid) continue;
    LRESULT count = SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      TTTOOLINFOW info = {};
      info.cbSize = sizeof info;
      info.lpszText = reinterpret_cast<wchar_t*>(remote + 1024);
      wchar_t text[kTextChars] = {};
      SIZE_T done = 0;
      WriteProcessMemory(shell, remote, &info, sizeof info, &done);
      WriteProcessMemory(shell, remote + 1024, text, sizeof text, &done);
      if (!SendMessageW(tooltip, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(remote))) continue;
      ReadProcessMemory(shell, remote, &info, sizeof info, &done);
      ReadProcessMemory(shell, remote + 1024, text, sizeof text - sizeof(wchar_t), &done);
      // A deleted icon leaves its tool behind with an empty rectangle.
      if (info.hwnd != tray || IsRectEmpty(&info.rect)) continue;
      icons.push_back({tray, info.rect, text});
    }
  }
  if (remote != nullptr) VirtualFreeEx(shell, remote, 0, MEM_RELEASE);
  CloseHandle(shell);
  return icons;
}

// The program's icon, found by the start of its tooltip.
const wchar_t kTipStart[] = L"Kaldora 1.5\r\n";

std::vector<ShellIcon> ProgramIcons() {
  std::vector<ShellIcon> found;
  for (const ShellIcon& icon : ShellIcons()) {
    if (icon.tip.rfind(kTipStart, 0) == 0) found.push_back(icon);
  }
  return found;
}

// Icons move when others come or go: each message goes to where the program's icon is now.
void Mouse(const ShellIcon& started_with, UINT msg) {
  std::vector<ShellIcon> now = ProgramIcons();
  const ShellIcon& icon = now.size() == 1 ? now.front() : started_with;
  int x = (icon.rect.left + icon.rect.right) / 2;
  int y = (icon.rect.top + icon.rect.bottom) / 2;
  WPARAM buttons = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK ? MK_LBUTTON
                   : msg == WM_RBUTTONDOWN                          ? MK_RBUTTON
                                                                    : 0;
  Post(icon.tray, msg, buttons, MAKELPARAM(x, y));
}

void DoubleClick(const ShellIcon& icon) {
  Mouse(icon, WM_LBUTTONDOWN);
  Mouse(icon, WM_LBUTTONUP);
  Mouse(icon, WM_LBUTTONDBLCLK);
  Mouse(icon, WM_LBUTTONUP);
}

// The started program with its connection message answered, its main window and its icon.
struct Started {
  HWND main = nullptr;
  HWND owner = nullptr;  // carries the taskbar entry
  ShellIcon icon;
  bool has_icon = false;
};

Started Start(Program& program) {
  Started s;
  MessageBoxInfo box = program.WaitForMessageBox();
  EXPECT_NE(box.hwnd, nullptr);
  if (box.hwnd == nullptr) return s;
  Pause(300);
  EXPECT_TRUE(ProgramIcons().empty()) << "the icon came before the connection message";
  PressOk(box.hwnd);
  s.main = program.WaitForWindow(app::kMainWindowClass, nullptr);
  s.owner = program.FindWindow(L"KaldoraApplication", nullptr);
  std::vector<ShellIcon> icons;
  WaitUntil([&] { return !(icons = ProgramIcons()).empty(); });
  EXPECT_EQ(icons.size(), 1u);
  if (!icons.empty()) {
    s.icon = icons.front();
    s.has_icon = true;
  }
  return s;
}

// Opens the icon's menu with a right click; returns the menu window.
HWND OpenMenu(const Program& program, const ShellIcon& icon) {
  Mouse(icon, WM_RBUTTONDOWN);
  Mouse(icon, WM_RBUTTONUP);
  return program.WaitForWindow(L"#32768", nullptr, kTimeoutMs);
}

// Chooses an item of the open menu with the keyboard, as a user could.
void Choose(HWND menu_window, int index) {
  for (int i = 0; i <= index; ++i) Post(menu_window, WM_KEYDOWN, VK_DOWN);
  Post(menu_window, WM_KEYDOWN, VK_RETURN);
  EXPECT_TRUE(WaitUntilGone(menu_window));
}

bool ChooseFromIconMenu(const Program& program, const ShellIcon& icon, int index) {
  HWND menu = OpenMenu(program, icon);
  if (menu == nullptr) return false;
  Choose(menu, index);
  return true;
}

// Wine's default code page (1252) has no Cyrillic letters: the tooltip still reads in full.
TEST(TrayIcon, TheTooltipReadsInFullWhateverTheSystemCodePage) {
  ProgramFolder folder;
  Program program(folder);
  Started s = Start(program);
  ASSERT_TRUE(s.has_icon);
  EXPECT_EQ(s.icon.tip, L"Kaldora 1.5\r\nТелефонные коды городов") << "code page " << GetACP();
  EXPECT_TRUE(program.End(s.main));
}

TEST(TrayIcon, MinimizeHidesTheMainWindowAndADoubleClickTogglesIt) {
  ProgramFolder folder;
  Program program(folder);
  Started s = Start(program);
  ASSERT_NE(s.main, nullptr);
  ASSERT_TRUE(s.has_icon);
  RECT place = WindowRect(s.main);

  Post(s.main, WM_SYSCOMMAND, SC_MINIMIZE);
  EXPECT_TRUE(WaitUntil([&] { return !Visible(s.main); })) << "not hidden";
  EXPECT_FALSE(IsIconic(s.main));
  EXPECT_TRUE(WaitUntil([&] { return !Visible(s.owner); })) << "a taskbar entry is left";
  EXPECT_EQ(ProgramIcons().size(), 1u);

  // A single click does nothing.
  Mouse(s.icon, WM_LBUTTONDOWN);
  Mouse(s.icon, WM_LBUTTONUP);
  Pause(GetDoubleClickTime() + 300);
  EXPECT_FALSE(Visible(s.main));

  DoubleClick(s.icon);
  EXPECT_TRUE(WaitUntil([&] { return Visible(s.main); }, 2000)) << "not shown";
  Pause(300);
  EXPECT_TRUE(Visible(s.main)) << "toggled more than once";
  RECT again = WindowRect(s.main);
  EXPECT_TRUE(EqualRect(&place, &again)) << "not back at its old place";
  EXPECT_TRUE(WaitUntil([&] { return Visible(s.owner); }));

  DoubleClick(s.icon);
  EXPECT_TRUE(WaitUntil([&] { return !Visible(s.main); }, 2000))
      << "a double click did not hide it";

  // A minimize given with the system's own low bits set hides it as well.
  DoubleClick(s.icon);
  ASSERT_TRUE(WaitUntil([&] { return Visible(s.main); }, 2000));
  Post(s.main, WM_SYSCOMMAND, SC_MINIMIZE | 2);
  EXPECT_TRUE(WaitUntil([&] { return !Visible(s.main); }));
  EXPECT_FALSE(IsIconic(s.main));

  // The shell's notice of a re-created taskbar adds no second icon.
  HWND manager = program.FindWindow(L"KaldoraTrayIconManager", nullptr);
  ASSERT_NE(manager, nullptr);
  Post(manager, RegisterWindowMessageW(L"TaskbarCreated"));
  Pause(500);
  EXPECT_EQ(ProgramIcons().size(), 1u);

  EXPECT_TRUE(program.End(s.main));
  EXPECT_TRUE(WaitUntil([&] { return ProgramIcons().empty(); })) << "the icon outlived the program";
}

TEST(TrayIcon, TheMenuTogglesEachWindowAndExitEndsTheProgramWithAllHidden) {
  ProgramFolder folder;
  Program program(folder);
  Started s = Start(program);
  ASSERT_NE(s.main, nullptr);
  ASSERT_TRUE(s.has_icon);

  // The items in order: Главное окно, Коды городов, Коды сот.операторов, О программе, Выход.
  ASSERT_TRUE(ChooseFromIconMenu(program, s.icon, 0));
  EXPECT_TRUE(WaitUntil([&] { return !Visible(s.main); })) << "Главное окно did not hide it";
  EXPECT_TRUE(WaitUntil([&] { return !Visible(s.owner); }));
  ASSERT_TRUE(ChooseFromIconMenu(program, s.icon, 0));
  EXPECT_TRUE(WaitUntil([&] { return Visible(s.main); })) << "Главное окно did not show it";

  // The lookup windows open from the menu although the buttons are off (no database).
  struct Toggled {
    int item;
    const wchar_t* window_class;
  };
  for (Toggled t : {Toggled{1, L"TForm2"}, Toggled{2, L"TForm3"}, Toggled{3, L"TForm4"}}) {
    SCOPED_TRACE(t.window_class);
    HWND window = program.FindWindow(t.window_class, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ChooseFromIconMenu(program, s.icon, t.item));
    EXPECT_TRUE(WaitUntil([&] { return Visible(window); })) << "not shown";
    // Shown first, then brought forward: the test may look between the two.
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }))
        << "not brought forward";
    ASSERT_TRUE(ChooseFromIconMenu(program, s.icon, t.item));
    EXPECT_TRUE(WaitUntil([&] { return !Visible(window); })) << "not hidden";
  }

  // A visible window that others cover is hidden too, and then shown in front.
  HWND cities = program.FindWindow(L"TForm2", nullptr);
  HWND about = program.FindWindow(L"TForm4", nullptr);
  ASSERT_TRUE(ChooseFromIconMenu(program, s.icon, 1));
  ASSERT_TRUE(ChooseFromIconMenu(program, s.icon, 3));
  ASSERT_TRUE(WaitUntil([&] { return Visible(cities) && GetForegroundWindow() == about; }));
  ASSERT_TRUE(ChooseFromIconMenu(program, s.icon, 1));
  EXPECT_TRUE(WaitUntil([&] { return !Visible(cities); })) << "a covered window was not hidden";
  ASSERT_TRUE(ChooseFromIconMenu(program, s.icon, 1));
  EXPECT_TRUE(WaitUntil([&] { return Visible(cities) && GetForegroundWindow() == cities; }));
  ASSERT_TRUE(ChooseFromIconMenu(program, s.icon, 1));
  ASSERT_TRUE(ChooseFromIconMenu(program, s.icon, 3));
  ASSERT_TRUE(WaitUntil([&] { return !Visible(cities) && !Visible(about); }));

  // With every window hidden only the icon is left, and its exit still ends the program.
  Post(s.main, WM_SYSCOMMAND, SC_MINIMIZE);
  ASSERT_TRUE(WaitUntil([&] { return !Visible(s.main); }));
  EXPECT_TRUE(WaitUntil([&] { return !Visible(s.owner); })) << "a taskbar entry is left";
  ASSERT_TRUE(ChooseFromIconMenu(program, s.icon, 4));
  EXPECT_TRUE(program.WaitForExit());
  EXPECT_EQ(program.exit_code(), 0u);
  EXPECT_TRUE(WaitUntil([&] { return ProgramIcons().empty(); })) << "the icon is left";
}

// Running processes of this executable's name.
int ProcessesNamed(const wchar_t* name) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  int count = 0;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (lstrcmpiW(entry.szExeFile, name) == 0) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

TEST(TrayIcon, ASecondStartBringsTheFirstCopyForwardAndEnds) {
  ProgramFolder folder;
  Program first(folder);
  Started s = Start(first);
  ASSERT_NE(s.main, nullptr);
  ASSERT_TRUE(s.has_icon);
  // Hidden in the notification area, and with another window of its own in front.
  Post(s.main, WM_SYSCOMMAND, SC_MINIMIZE);
  ASSERT_TRUE(WaitUntil([&] { return !Visible(s.main); }));
  ASSERT_TRUE(ChooseFromIconMenu(first, s.icon, 3));
  HWND about = first.WaitForWindow(L"TForm4", nullptr);
  ASSERT_NE(about, nullptr);

  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    Program second(folder);
    EXPECT_TRUE(second.WaitForExit(kStartTimeoutMs)) << "the second copy kept running";
    EXPECT_EQ(second.exit_code(), 0u);
    EXPECT_TRUE(WaitUntil([&] { return Visible(s.main) && GetForegroundWindow() == s.main; }))
        << "the first copy's main window did not come forward";
    EXPECT_FALSE(IsIconic(s.main));
    EXPECT_EQ(ProcessesNamed(L"kaldora.exe"), 1);
    EXPECT_EQ(ProgramIcons().size(), 1u);
    EXPECT_TRUE(first.MessageBoxes().empty()) << "the second start connected on its own";
    SetForegroundWindow(about);
  }

  EXPECT_TRUE(first.End(s.main));
}

}  // namespace
}  // namespace e2e
