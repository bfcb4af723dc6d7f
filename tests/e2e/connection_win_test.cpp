// Connecting at start-up: which settings open the database and which give the message.
#include <gtest/gtest.h>

#include "app/command_ids.h"
#include "harness_win.h"

namespace e2e {
namespace {

const wchar_t kCaption[] = L"Телефонные коды";

struct Outcome {
  bool message = false;     // the connection message came (and was answered)
  bool buttons_on = false;  // both lookup buttons enabled
  std::wstring message_text;
};

// Starts the program of `folder`, answers a message if one comes, and reports how the
// connection went.
Outcome StartAndSee(const ProgramFolder& folder) {
  Outcome outcome;
  Program program(folder);
  HWND main = nullptr;
  // Ends at the message box or at the visible main window, whichever comes first.
  WaitUntil(
      [&] {
        if (!program.MessageBoxes().empty()) return true;
        main = program.FindWindow(app::kMainWindowClass, kCaption);
        return main != nullptr && Visible(main);
      },
      kStartTimeoutMs);
  // Leaves a box that follows the main window a moment to appear.
  if (MessageBoxInfo box = program.WaitForMessageBox(100); box.hwnd != nullptr) {
    outcome.message = true;
    outcome.message_text = box.text;
    PressOk(box.hwnd);
    // The box may have ended the first wait before the main window was found, so it is looked up
    // once more.
    main = program.WaitForWindow(app::kMainWindowClass, kCaption);
  }
  EXPECT_NE(main, nullptr) << "no main window";
  // Leaves buttons_on false; the destructor of `program` ends the process.
  if (main == nullptr) return outcome;
  outcome.buttons_on =
      Enabled(Child(main, app::kIdSpeedButton1)) && Enabled(Child(main, app::kIdSpeedButton2));
  // The two buttons must agree. If only one is enabled, the test fails here, and buttons_on is
  // false as well.
  EXPECT_EQ(Enabled(Child(main, app::kIdSpeedButton1)), Enabled(Child(main, app::kIdSpeedButton2)));
  // Ends the program before returning, so that a test can change config.ini and start the same
  // folder again.
  program.End(main);
  return outcome;
}

TEST(Connection, TheBuiltProgramFolderOpensItsDemoDatabase) {
  // The folder a user copies: the program with the demo database and its config.ini.
  const std::wstring exe = KaldoraExe();
  // The + 1 keeps the backslash: C:\out\kaldora.exe gives C:\out\, to which file names can be
  // added directly.
  const std::wstring built = exe.substr(0, exe.find_last_of(L'\\') + 1);
  ProgramFolder folder;
  folder.CopyIn(built + L"codes.mdb", L"codes.mdb");
  folder.CopyIn(built + L"config.ini", L"config.ini");
  Outcome outcome = StartAndSee(folder);
  EXPECT_FALSE(outcome.message) << outcome.message_text;
  EXPECT_TRUE(outcome.buttons_on);
}

TEST(Connection, RealDatabaseByAbsoluteAndRelativePath) {
  SKIP_WITHOUT_JET_TEST_FILES();
  ProgramFolder folder;
  folder.MakeFolder(L"data");
  folder.CopyIn(JetTestFile(L"jet4-nopw-2000.mdb"), L"data\\codes.mdb");
  // The same file, named once by its full path and once from the program's folder, which "..\"
  // stands for.
  for (const std::wstring& stored :
       {folder.path() + L"data\\codes.mdb", std::wstring(L"..\\data\\codes.mdb")}) {
    folder.WritePlainConfig(stored, L"");
    Outcome outcome = StartAndSee(folder);
    EXPECT_FALSE(outcome.message) << stored;
    EXPECT_TRUE(outcome.buttons_on) << stored;
  }
}

TEST(Connection, EnabledButtonsOpenTheirWindowsByMouseWithoutTakingTheFocus) {
  SKIP_WITHOUT_JET_TEST_FILES();
  ProgramFolder folder;
  folder.UseDatabase(JetTestFile(L"jet4-nopw-2000.mdb"));
  Program program(folder);
  HWND main = program.WaitForWindow(app::kMainWindowClass, kCaption);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(program.MessageBoxes().empty());
  struct Case {
    int button;
    // The order matters below: the window opened last, forms[1], is the one expected in front.
    const wchar_t* form;
  } cases[] = {{app::kIdSpeedButton2, L"TForm2"}, {app::kIdSpeedButton1, L"TForm3"}};
  HWND forms[2] = {};
  for (int i = 0; i < 2; ++i) {
    HWND button = Child(main, cases[i].button);
    ASSERT_TRUE(Enabled(button));
    // Uses mouse messages and not BM_CLICK, since the test is about what a press of the mouse does
    // to the focus.
    ClickAt(button, 10, 10);
    forms[i] = program.WaitForWindow(cases[i].form, nullptr, kTimeoutMs);
    ASSERT_NE(forms[i], nullptr) << "a click did not open " << cases[i].form;
    EXPECT_NE(FocusOf(main), button) << "the button took the focus";
  }
  // Pressed again, the button of a window already open brings it to the front.
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == forms[1]; }));
  ClickAt(Child(main, cases[0].button), 10, 10);
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == forms[0]; }));
  // Bringing the first window forward must not close or hide the other.
  EXPECT_TRUE(Visible(forms[1]));
  program.End(main);
}

TEST(Connection, DatabasePasswordMustMatch) {
  SKIP_WITHOUT_JET_TEST_FILES();
  ProgramFolder folder;
  folder.CopyIn(JetTestFile(L"jet4-password-2000.mdb"), L"codes.mdb");
  // The path is right here, so only the password can be the cause of the message.
  folder.WritePlainConfig(L"..\\codes.mdb", L"wrong");
  Outcome wrong = StartAndSee(folder);
  EXPECT_TRUE(wrong.message);
  EXPECT_EQ(wrong.message_text, L"Не распознаваемый формат базы данных");
  EXPECT_FALSE(wrong.buttons_on);

  // Only the password line changes between the two starts.
  folder.WritePlainConfig(L"..\\codes.mdb", L"password");
  Outcome right = StartAndSee(folder);
  EXPECT_FALSE(right.message);
  EXPECT_TRUE(right.buttons_on);
}

TEST(Connection, PathsThatDoNotOpenGiveTheMessage) {
  SKIP_WITHOUT_JET_TEST_FILES();
  ProgramFolder folder;
  folder.CopyIn(JetTestFile(L"jet4-nopw-2000.mdb"), L"codes.mdb");
  // Has the right extension and some length, but its content is no database.
  folder.WriteFile(L"notadb.mdb", std::string(8192, 'x'));
  // The marker needs its backslash; the folder itself is no database; nor is junk.
  for (const wchar_t* stored : {L"..codes.mdb", L"..\\", L"..\\notadb.mdb", L"..\\missing.mdb",
                                L"..\\codes.mdb;Mode=Read"}) {
    // The last name is an existing file with a connection option added. The line must be taken
    // whole as a path, so that it opens nothing.
    folder.WritePlainConfig(stored, L"");
    Outcome outcome = StartAndSee(folder);
    EXPECT_TRUE(outcome.message) << stored;
    EXPECT_FALSE(outcome.buttons_on) << stored;
  }
}

}  // namespace
}  // namespace e2e
