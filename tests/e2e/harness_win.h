// Drives kaldora.exe from the outside, as a user would, for end-to-end tests under Wine.
//
// A test makes a fresh program folder (kaldora.exe plus the config.ini and database it
// chooses), starts the program there, waits for its windows, reads and presses their
// controls with window messages, and ends it. Every wait polls with a timeout; Wine is
// slow to start a program, so the start-up waits allow kStartTimeoutMs.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace e2e {

inline constexpr DWORD kStartTimeoutMs = 30000;
inline constexpr DWORD kTimeoutMs = 10000;

// The built kaldora.exe, and the shared test data folder (both with backslashes).
std::wstring KaldoraExe();
std::wstring SharedDir();
// A file of the shared Jet test databases, e.g. JetTestFile(L"jet4-nopw-2000.mdb").
std::wstring JetTestFile(const std::wstring& name);
// Skips the test when the shared Jet test files are not there.
#define SKIP_WITHOUT_JET_TEST_FILES()                                        \
  do {                                                                       \
    if (GetFileAttributesW(::e2e::JetTestFile(L"jet4-empty.mdb").c_str()) == \
        INVALID_FILE_ATTRIBUTES)                                             \
      GTEST_SKIP() << "no Jet test files";                                   \
  } while (0)

// Polls `done` every few milliseconds until it holds or `timeout_ms` pass.
bool WaitUntil(const std::function<bool()>& done, DWORD timeout_ms = kTimeoutMs);
// Lets the program run for a while (to check that something does not happen).
void Pause(DWORD ms);

// A fresh folder in the temporary folder with a copy of kaldora.exe; removed with all
// its files when destroyed.
class ProgramFolder {
 public:
  ProgramFolder();
  ~ProgramFolder();
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  // The folder, with its trailing backslash.
  const std::wstring& path() const { return path_; }
  std::wstring exe() const { return path_ + L"kaldora.exe"; }

  // Writes a file of the folder with exactly these bytes.
  void WriteFile(const std::wstring& name, const std::string& bytes) const;
  // Writes config.ini as an older version of the program did: two lines in the ANSI code
  // page, each ending in CR LF, the password in plain text.
  void WritePlainConfig(const std::wstring& database_path, const std::wstring& password) const;
  // Makes a subfolder (`name` relative to the folder).
  void MakeFolder(const std::wstring& name) const;
  // Copies a file into the folder under `name` (which may name a subfolder).
  void CopyIn(const std::wstring& source, const std::wstring& name) const;
  // Copies a database in as codes.mdb and names it, without a password, in config.ini.
  void UseDatabase(const std::wstring& source) const;
  // The bytes of a file of the folder; empty when it does not exist.
  std::string ReadFile(const std::wstring& name) const;
  bool Exists(const std::wstring& name) const;

 private:
  std::wstring path_;
};

// A message box (class #32770) as the user sees it.
struct MessageBoxInfo {
  HWND hwnd = nullptr;
  std::wstring caption;
  std::wstring text;
  std::vector<std::wstring> buttons;  // the captions of its push buttons
  bool has_icon = false;
  HWND owner = nullptr;
};

// A running kaldora.exe. Ended (and waited for) when destroyed.
class Program {
 public:
  // Starts the program of `folder`, with `folder` as the current folder too.
  explicit Program(const ProgramFolder& folder);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  DWORD process_id() const { return process_id_; }

  // The program's top-level windows (hidden ones too), in Z order.
  std::vector<HWND> TopLevelWindows() const;
  // A top-level window of the program with this class and/or caption (nullptr matches
  // any), visible or not; nullptr if there is none.
  HWND FindWindow(const wchar_t* class_name, const wchar_t* caption) const;
  // Waits for such a window to be visible; nullptr on timeout.
  HWND WaitForWindow(const wchar_t* class_name, const wchar_t* caption,
                     DWORD timeout_ms = kStartTimeoutMs) const;
  // Opens a window with a button of `main_window`, as a user does, and waits for it; nullptr
  // when it did not come.
  HWND OpenByButton(HWND main_window, int button, const wchar_t* class_name) const;
  // The program's visible message boxes (dialogs of class #32770 with only texts, an icon
  // and buttons; a file dialog is not one).
  std::vector<HWND> MessageBoxes() const;
  // Waits for a visible message box; an empty info (hwnd nullptr) on timeout.
  MessageBoxInfo WaitForMessageBox(DWORD timeout_ms = kStartTimeoutMs) const;

  // Asks the program to end by closing `main_window`, then waits; kills it if it does
  // not end in time. Returns true when it ended by itself.
  bool End(HWND main_window, DWORD timeout_ms = kTimeoutMs);
  bool WaitForExit(DWORD timeout_ms = kTimeoutMs);
  bool running() const;
  // The exit code once it has ended.
  DWORD exit_code() const;
  void Kill();

 private:
  HANDLE process_ = nullptr;
  DWORD process_id_ = 0;
};

// Reading windows of any process.
std::wstring Text(HWND hwnd);
std::wstring ClassName(HWND hwnd);
bool Visible(HWND hwnd);
bool Enabled(HWND hwnd);
LONG Style(HWND hwnd);
LONG ExStyle(HWND hwnd);
SIZE ClientSize(HWND hwnd);
RECT WindowRect(HWND hwnd);
HWND Owner(HWND hwnd);
// The keyboard focus and the active window of the thread that owns `window`.
HWND FocusOf(HWND window);
HWND ActiveOf(HWND window);
// The child with this control id, or nullptr.
HWND Child(HWND parent, int id);
// Children (all levels) with this class and/or text (nullptr matches any).
std::vector<HWND> Children(HWND parent, const wchar_t* class_name = nullptr,
                           const wchar_t* text = nullptr);

MessageBoxInfo ReadMessageBox(HWND box);
// Presses a message box's button with this caption (posted, so it does not wait for what
// the press starts).
void PressButton(HWND box, const wchar_t* caption);
void PressOk(HWND box);
// Waits until `hwnd` is gone or hidden.
bool WaitUntilGone(HWND hwnd, DWORD timeout_ms = kTimeoutMs);

// Acting on windows. Menus of another process cannot be read under Wine; send their
// commands with Command and the ids of app/command_ids.h. All of these post, so a handler that
// shows a message box does not block the test.
void Command(HWND window, int id);        // WM_COMMAND from a menu item
void Click(HWND button);                  // BM_CLICK: push buttons and speed buttons
void ClickAt(HWND window, int x, int y);  // left button down and up, client coordinates
void Key(HWND window, UINT virtual_key);  // WM_KEYDOWN and WM_KEYUP
void TypeText(HWND window, const std::wstring& text);  // WM_CHAR per character
void Post(HWND window, UINT msg, WPARAM wp = 0, LPARAM lp = 0);
// Sends and waits for the result (only for messages that do not open a modal window);
// 0 when the window does not answer within kTimeoutMs.
LRESULT Send(HWND window, UINT msg, WPARAM wp = 0, LPARAM lp = 0);

// Puts `text` on the clipboard, for a paste into the program.
bool SetClipboardText(const std::wstring& text);
// UTF-8, for test messages and the paths the engine takes.
std::string Utf8(const std::wstring& wide);

}  // namespace e2e
