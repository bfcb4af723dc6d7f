// The program's start, its main window and its single taskbar entry, driven from outside.
#include <gtest/gtest.h>

#include "app/command_ids.h"
#include "harness_win.h"

namespace e2e {
namespace {

// Each test here starts in a folder with no config.ini, so this box comes before the main window.
// The text is compared whole.
const wchar_t kConnectionMessage[] = L"Не распознаваемый формат базы данных";

// MulDiv rounds to the nearest pixel: at 120 DPI, 220 becomes 275 and 50 becomes 63 (from 62.5);
// at 96 DPI both stay as they are.
int ScaledFrom96(int pixels) {
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return MulDiv(pixels, dpi, 96);
}

// Starts the program, expects the connection message once and presses OK; returns the
// main window.
HWND StartThroughConnectionMessage(Program& program) {
  MessageBoxInfo box = program.WaitForMessageBox();
  EXPECT_NE(box.hwnd, nullptr) << "no connection message";
  // EXPECT does not stop the test, and ASSERT cannot be used in a function that returns a value,
  // so the failure goes back as nullptr and each caller asserts on it.
  if (box.hwnd == nullptr) return nullptr;
  EXPECT_EQ(box.caption, L"Ошибка");
  EXPECT_EQ(box.text, kConnectionMessage);
  EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"OK"});
  EXPECT_FALSE(box.has_icon);
  EXPECT_EQ(box.owner, nullptr);
  PressOk(box.hwnd);
  // PressOk only posts the press, so the box may still be there when it returns.
  EXPECT_TRUE(WaitUntilGone(box.hwnd));
  return program.WaitForWindow(app::kMainWindowClass, L"Телефонные коды");
}

HWND OwnerWindow(const Program& program) {
  // Finds the window while it is hidden too, which lets a test watch its visibility go on and off.
  return program.FindWindow(L"KaldoraApplication", nullptr);
}

TEST(MainWindow, WithoutSettingsShowsTheMessageOnceThenTheWindowWithButtonsOff) {
  ProgramFolder folder;
  Program program(folder);
  HWND main = StartThroughConnectionMessage(program);
  ASSERT_NE(main, nullptr);
  // An absence cannot be polled for: a second box gets a fixed second to appear.
  Pause(1000);
  EXPECT_TRUE(program.MessageBoxes().empty()) << "the message came twice";

  // The ids run against the layout: button 2 is the left one, button 1 the right.
  HWND cities = Child(main, app::kIdSpeedButton2);
  HWND operators = Child(main, app::kIdSpeedButton1);
  ASSERT_NE(cities, nullptr);
  ASSERT_NE(operators, nullptr);
  EXPECT_EQ(Text(cities), L"Коды городов");
  EXPECT_EQ(Text(operators), L"Коды сотовых\r\nоператоров");
  EXPECT_FALSE(Enabled(cities));
  EXPECT_FALSE(Enabled(operators));
  // Disabled buttons do nothing when pressed.
  Click(cities);
  ClickAt(operators, 10, 10);
  // Both presses are posted, so the program needs time to handle them before the windows are
  // checked.
  Pause(500);
  EXPECT_FALSE(Visible(program.FindWindow(L"TForm2", nullptr)));
  EXPECT_FALSE(Visible(program.FindWindow(L"TForm3", nullptr)));
  EXPECT_FALSE(folder.Exists(L"config.ini")) << "reading must not create the file";
  // End returns true only when the program closed by itself; a forced kill fails here.
  EXPECT_TRUE(program.End(main));
  EXPECT_EQ(program.exit_code(), 0u);
}

TEST(MainWindow, HasAFixedSizeTheButtonsFillAndNoMaximizeBox) {
  ProgramFolder folder;
  Program program(folder);
  HWND main = StartThroughConnectionMessage(program);
  ASSERT_NE(main, nullptr);

  SIZE client = ClientSize(main);
  EXPECT_EQ(client.cx, ScaledFrom96(220));
  EXPECT_EQ(client.cy, ScaledFrom96(50));
  LONG style = Style(main);
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
  EXPECT_EQ(style & WS_THICKFRAME, 0);
  EXPECT_NE(style & WS_MINIMIZEBOX, 0);
  EXPECT_NE(style & WS_SYSMENU, 0);

  // Centred on the work area.
  RECT work = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT outer = WindowRect(main);
  // The tolerance covers halves lost in integer division: a window 227 wide on a work area of 0 to
  // 1920 spans 846 to 1073, giving 959 against 960.
  EXPECT_NEAR((outer.left + outer.right) / 2, (work.left + work.right) / 2, 1);
  EXPECT_NEAR((outer.top + outer.bottom) / 2, (work.top + work.bottom) / 2, 1);

  // Side by side, each half of the client area.
  HWND cities = Child(main, app::kIdSpeedButton2);
  HWND operators = Child(main, app::kIdSpeedButton1);
  POINT origin = {0, 0};
  // Window rectangles are in screen coordinates; subtracting the client area's corner makes them
  // relative to it.
  ClientToScreen(main, &origin);
  RECT left = WindowRect(cities);
  RECT right = WindowRect(operators);
  EXPECT_EQ(left.left - origin.x, 0);
  // An odd width leaves one column over: with a client width of 275 each button is 137 wide, and
  // the right one ends at 274.
  EXPECT_EQ(left.right - left.left, client.cx / 2);
  EXPECT_EQ(left.bottom - left.top, client.cy);
  EXPECT_EQ(right.left - origin.x, client.cx / 2);
  EXPECT_EQ(right.right - right.left, client.cx / 2);
  EXPECT_EQ(right.top - origin.y, 0);

  // A double-click on the title bar does not maximize it.
  RECT frame = WindowRect(main);
  // This message carries screen coordinates, hence the offsets from the window's outer corner into
  // its title bar.
  Post(main, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(frame.left + 40, frame.top + 8));
  Pause(500);
  EXPECT_FALSE(IsZoomed(main));
  EXPECT_EQ(ClientSize(main).cx, client.cx);
  program.End(main);
}

TEST(MainWindow, MenuCommandsShowTheSettingsAndAboutWindows) {
  ProgramFolder folder;
  Program program(folder);
  HWND main = StartThroughConnectionMessage(program);
  ASSERT_NE(main, nullptr);

  Command(main, app::kCmdN1);
  EXPECT_NE(program.WaitForWindow(L"TForm5", nullptr, kTimeoutMs), nullptr);
  Command(main, app::kCmdN2);
  EXPECT_NE(program.WaitForWindow(L"TForm4", nullptr, kTimeoutMs), nullptr);
  program.End(main);
}

TEST(MainWindow, OneTaskbarEntryWhileAnyWindowIsVisible) {
  ProgramFolder folder;
  Program program(folder);
  HWND main = StartThroughConnectionMessage(program);
  ASSERT_NE(main, nullptr);
  HWND owner = OwnerWindow(program);
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(Text(owner), L"kaldora");  // the executable's name: no title is set

  // Every window is owned by the one that carries the entry, so none has its own.
  for (const wchar_t* form : {L"TForm1", L"TForm2", L"TForm3", L"TForm4", L"TForm5"}) {
    // Hidden windows match as well, so all five must exist from the start, shown or not.
    HWND hwnd = program.FindWindow(form, nullptr);
    ASSERT_NE(hwnd, nullptr) << "window not created";
    EXPECT_EQ(Owner(hwnd), owner);
    // This style would force a taskbar entry even on an owned window.
    EXPECT_EQ(ExStyle(hwnd) & WS_EX_APPWINDOW, 0);
  }
  EXPECT_TRUE(WaitUntil([&] { return Visible(owner); }));
  // It is a window only for the taskbar: nothing of it is ever on the screen.
  const RECT owner_rect = WindowRect(owner);
  EXPECT_EQ(owner_rect.right - owner_rect.left, 0);
  EXPECT_EQ(owner_rect.bottom - owner_rect.top, 0);

  // Hidden from outside, without a minimize or close command, so the entry must follow the
  // window's actual visibility.
  ShowWindow(main, SW_HIDE);
  EXPECT_TRUE(WaitUntil([&] { return !Visible(owner); })) << "entry left with no window shown";

  // The main window still takes commands while hidden.
  Command(main, app::kCmdN2);
  HWND about = program.WaitForWindow(L"TForm4", nullptr, kTimeoutMs);
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return Visible(owner); })) << "no entry for a shown window";

  Post(about, WM_CLOSE);
  EXPECT_TRUE(WaitUntilGone(about));
  EXPECT_TRUE(WaitUntil([&] { return !Visible(owner); }));
  EXPECT_TRUE(program.running()) << "closing another window must not end the program";
  program.End(main);
}

}  // namespace
}  // namespace e2e
