// The about and the database settings windows, opened from the main menu and used as a
// user would.
#include <gtest/gtest.h>

#include "app/command_ids.h"
#include "harness_win.h"
#include "ui/win/label_win.h"

namespace e2e {
namespace {

const wchar_t kMainCaption[] = L"Телефонные коды";
const wchar_t kConnectionMessage[] = L"Не распознаваемый формат базы данных";
// Ids of the settings window's buttons (TForm5::kIdSpeedButton1, kIdSpeedButton2).
constexpr int kApply = 301;
constexpr int kBrowse = 302;

// A started program with its main window; a connection message at start-up is answered.
struct Started {
  explicit Started(const ProgramFolder& folder) : program(folder) {
    // Either event ends the wait: at a failed connection the message box may come before the main
    // window can be seen.
    WaitUntil(
        [&] {
          if (!program.MessageBoxes().empty()) return true;
          main = program.FindWindow(app::kMainWindowClass, kMainCaption);
          return main != nullptr && Visible(main);
        },
        kStartTimeoutMs);
    // A box can also appear just after the main window, so one more short wait looks for it.
    // Without a box this costs about 100 ms.
    if (MessageBoxInfo box = program.WaitForMessageBox(100); box.hwnd != nullptr) {
      start_message = box.text;
      PressOk(box.hwnd);
    }
    // Looked up again because the first wait may have ended at the box with no main window found.
    // It stays null if none appears, which the tests check before going on.
    main = program.WaitForWindow(app::kMainWindowClass, kMainCaption);
  }
  // Runs before the members are destroyed, so `program` still has its process handle and can be
  // closed in the normal way.
  ~Started() {
    if (main != nullptr) program.End(main);
  }
  bool ButtonsOn() const {
    return Enabled(Child(main, app::kIdSpeedButton1)) && Enabled(Child(main, app::kIdSpeedButton2));
  }
  // Not the opposite of ButtonsOn: with one button enabled and the other disabled, both functions
  // return false.
  bool ButtonsOff() const {
    return !Enabled(Child(main, app::kIdSpeedButton1)) &&
           !Enabled(Child(main, app::kIdSpeedButton2));
  }
  Program program;
  HWND main = nullptr;
  std::wstring start_message;
};

// A child's rectangle in its parent's client coordinates.
RECT ClientRect(HWND parent, HWND child) {
  // Both positions are taken on the screen and subtracted. With the parent's client area at (108,
  // 131) and the child at (118, 147), the result starts at (10, 16).
  RECT r = WindowRect(child);
  POINT origin = {0, 0};
  ClientToScreen(parent, &origin);
  OffsetRect(&r, -origin.x, -origin.y);
  return r;
}

COLORREF TextColor(HWND label) {
  // The colour comes back as the message's result, so no memory has to be shared with the other
  // process.
  return static_cast<COLORREF>(Send(label, ui::kLabelGetTextColor));
}

TEST(AboutWindow, OpensFromTheMenuWithItsTextsAndLinksThatFollowTheMouse) {
  ProgramFolder folder;
  Started app(folder);
  ASSERT_NE(app.main, nullptr);
  Command(app.main, app::kCmdN2);
  HWND about = app.program.WaitForWindow(L"TForm4", L"О программе", kTimeoutMs);
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(ExStyle(about) & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(Style(about) & WS_THICKFRAME);
  SIZE client = ClientSize(about);
  EXPECT_EQ(client.cx, 290);
  EXPECT_EQ(client.cy, 170);

  std::vector<HWND> labels = Children(about, L"KaldoraLabel");
  ASSERT_EQ(labels.size(), 3u);
  HWND description = labels[0], web = labels[1], mail = labels[2];
  // The first line has 35 characters; the 36th is the carriage return that shows the line ends
  // there.
  EXPECT_EQ(Text(description).substr(0, 36), L"Программа для просмотра базы данных\r");
  // The addresses are build settings (the in-process test checks them exactly).
  EXPECT_FALSE(Text(web).empty());
  EXPECT_EQ(Text(mail).substr(0, 8), L"e-mail: ");
  EXPECT_NE(Text(mail).find(L'@'), std::wstring::npos);
  struct {
    HWND label;
    LONG left, top;
  } places[] = {{description, 10, 16}, {web, 60, 110}, {mail, 70, 130}};
  for (const auto& p : places) {
    RECT r = ClientRect(about, p.label);
    EXPECT_EQ(r.left, p.left);
    EXPECT_EQ(r.top, p.top);
  }

  const COLORREF blue = RGB(0, 0, 255), black = RGB(0, 0, 0);
  // Before any mouse move the label has the system's text colour; after the mouse has left it,
  // plain black is expected.
  EXPECT_EQ(TextColor(web), GetSysColor(COLOR_WINDOWTEXT));
  // The message goes straight to the label, so the real cursor stays where it is.
  Post(web, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
  EXPECT_TRUE(WaitUntil([&] { return TextColor(web) == blue; }));
  Post(mail, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
  EXPECT_TRUE(WaitUntil([&] { return TextColor(mail) == blue; }));
  // Moving on to the second link does not reset the first one; the move over the window itself,
  // below, turns both black.
  EXPECT_EQ(TextColor(web), blue);
  Post(about, WM_MOUSEMOVE, 0, MAKELPARAM(20, 150));
  EXPECT_TRUE(WaitUntil([&] { return TextColor(web) == black && TextColor(mail) == black; }));

  // Closed while a link is blue, it is still blue when opened again.
  Post(mail, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
  EXPECT_TRUE(WaitUntil([&] { return TextColor(mail) == blue; }));
  Post(about, WM_CLOSE);
  // Closing hides the window and does not destroy it: the same handle is expected to be visible
  // again below, with its colours kept.
  EXPECT_TRUE(WaitUntilGone(about));
  Command(app.main, app::kCmdN2);
  EXPECT_TRUE(WaitUntil([&] { return Visible(about); }));
  EXPECT_EQ(TextColor(mail), blue);
  EXPECT_EQ(TextColor(web), black);
}

TEST(SettingsWindow, ApplyingAnEmptyPathSavesItAndGivesTheConnectionMessage) {
  ProgramFolder folder;
  Started app(folder);
  ASSERT_NE(app.main, nullptr);
  // The new folder holds just the executable, without a config.ini, so the program starts with no
  // usable database path.
  EXPECT_EQ(app.start_message, kConnectionMessage);
  Command(app.main, app::kCmdN1);
  HWND settings = app.program.WaitForWindow(L"TForm5", L"Свойства БД", kTimeoutMs);
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(ExStyle(settings) & WS_EX_TOOLWINDOW);
  SIZE client = ClientSize(settings);
  EXPECT_EQ(client.cx, 277);
  EXPECT_EQ(client.cy, 130);
  std::vector<HWND> edits = Children(settings, L"Edit");
  ASSERT_EQ(edits.size(), 2u);
  EXPECT_EQ(Text(edits[0]), L"");
  // The password field does not give its text to another process, so its length is asked for
  // instead.
  EXPECT_EQ(Send(edits[1], EM_LINELENGTH, 0, 0), 0);
  EXPECT_NE(Child(settings, kBrowse), nullptr);

  // The keyboard goes from the path to the password and back, past both buttons.
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(settings) == edits[0]; }));
  Key(edits[0], VK_TAB);
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(settings) == edits[1]; }));
  Key(edits[1], VK_TAB);
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(settings) == edits[0]; }));
  Key(edits[0], VK_TAB);
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(settings) == edits[1]; }));

  // Both fields are still empty here, so this applies an empty path.
  ClickAt(Child(settings, kApply), 10, 10);
  MessageBoxInfo box = app.program.WaitForMessageBox(kTimeoutMs);
  EXPECT_EQ(box.text, kConnectionMessage);
  if (box.hwnd != nullptr) PressOk(box.hwnd);
  EXPECT_TRUE(WaitUntilGone(settings));
  EXPECT_TRUE(app.ButtonsOff());
  std::string saved = folder.ReadFile(L"config.ini");
  // The path is the first line of the file, so an empty path leaves only its line break at the
  // start.
  EXPECT_EQ(saved.substr(0, 2), "\r\n") << "first line not empty";
}

TEST(SettingsWindow, ValidDatabaseAfterAFailedStartEnablesTheButtonsAndThePasswordStaysHidden) {
  SKIP_WITHOUT_JET_TEST_FILES();
  ProgramFolder folder;
  // The database is in place but no config.ini names it, so the start must still fail.
  folder.CopyIn(JetTestFile(L"jet4-password-2000.mdb"), L"codes.mdb");
  Started app(folder);
  ASSERT_NE(app.main, nullptr);
  EXPECT_EQ(app.start_message, kConnectionMessage);
  EXPECT_TRUE(app.ButtonsOff());

  Command(app.main, app::kCmdN1);
  HWND settings = app.program.WaitForWindow(L"TForm5", L"Свойства БД", kTimeoutMs);
  ASSERT_NE(settings, nullptr);
  std::vector<HWND> edits = Children(settings, L"Edit");
  ASSERT_EQ(edits.size(), 2u);
  HWND path = edits[0], password = edits[1];
  // The leading "..\" stands for the program's own folder, not its parent: the database was copied
  // right beside the executable.
  TypeText(path, L"..\\codes.mdb");
  TypeText(password, L"password");
  // The characters are posted and handled one by one, so wait until all 8 have arrived before
  // testing the field.
  EXPECT_TRUE(WaitUntil([&] { return Send(password, EM_LINELENGTH, 0, 0) == 8; }));
  // Another program reads nothing of the password and cannot switch its mask off.
  EXPECT_EQ(Text(password), L"");
  wchar_t buffer[64] = {};
  // For a window of another process this call reads the caption kept by the system and sends no
  // WM_GETTEXT, so it is a second way to test.
  GetWindowTextW(password, buffer, 64);
  EXPECT_STREQ(buffer, L"");
  // A mask character of 0 would make an edit control show its text.
  Send(password, EM_SETPASSWORDCHAR, 0, 0);
  EXPECT_NE(Send(password, EM_GETPASSWORDCHAR, 0, 0), 0);
  // Nor does copying or cutting it put it on the clipboard.
  if (OpenClipboard(nullptr)) {
    // Emptied first, so that a text left by something else is not taken for the password.
    EmptyClipboard();
    CloseClipboard();
  }
  // Selects the whole text, so that copy and cut have something to take.
  Send(password, EM_SETSEL, 0, -1);
  Send(password, WM_COPY);
  Send(password, WM_CUT);
  if (OpenClipboard(nullptr)) {
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    // GetClipboardData gives null when there is no text, and that counts as an empty one.
    std::wstring clip = data ? static_cast<const wchar_t*>(GlobalLock(data)) : L"";
    if (data) GlobalUnlock(data);
    CloseClipboard();
    EXPECT_EQ(clip.find(L"password"), std::wstring::npos);
  }
  EXPECT_EQ(Send(password, EM_LINELENGTH, 0, 0), 8) << "cut took the text away";

  Click(Child(settings, kApply));
  EXPECT_TRUE(WaitUntilGone(settings));
  // The new settings take effect in the running program, without a restart.
  EXPECT_TRUE(WaitUntil([&] { return app.ButtonsOn(); }));
  EXPECT_TRUE(app.program.MessageBoxes().empty());
  std::string saved = folder.ReadFile(L"config.ini");
  // Twelve characters of path and two of line break: the path is stored as typed, with its marker
  // not expanded.
  EXPECT_EQ(saved.substr(0, 14), "..\\codes.mdb\r\n");
  EXPECT_EQ(saved.find("password"), std::string::npos) << "password stored in the clear";

  // Each showing reloads both fields from the file.
  folder.WritePlainConfig(L"..\\other.mdb", L"abc");
  Command(app.main, app::kCmdN1);
  // The handle from the first opening is used again, since applying only hid the window.
  EXPECT_TRUE(WaitUntil([&] { return Visible(settings); }));
  EXPECT_TRUE(WaitUntil([&] { return Text(path) == L"..\\other.mdb"; }));
  // The length of "abc": the new password was loaded, though its text still reads as empty.
  EXPECT_EQ(Send(password, EM_LINELENGTH, 0, 0), 3);
  EXPECT_EQ(Text(password), L"");
}

}  // namespace
}  // namespace e2e
