/*
 * Starts the program from a temporary folder of its own and drives it from outside through window
 * messages. A ProgramFolder holds the copied executable and its settings, and a Program runs from
 * it, so the folder must outlive the process. Windows are found by enumerating those of the
 * process, and WaitUntil polls until a state is reached. Clicks and keys are posted, not sent, so
 * a test goes on while the program shows a modal window, and must wait for the effect. Failed
 * setup calls throw; waits report a timeout through their result.
 */
#include "harness_win.h"

#include <algorithm>
#include <stdexcept>

namespace e2e {
namespace {

std::wstring Widen(const char* utf8) {
  // With -1 as length the count includes the ending null: "ab" gives 3, and the text is cut back
  // to 2 below. A failed conversion gives 0 and so an empty string.
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), n);
  out.resize(static_cast<std::size_t>(n > 0 ? n - 1 : 0));
  return out;
}

std::wstring Backslashes(std::wstring path) {
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + " failed, error " + std::to_string(GetLastError()));
}

// `folder` must end with a backslash, because "*" and the names are added to it directly. Failures
// are ignored, so a folder that does not exist does no harm.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = data.cFileName;
      // Without this the recursion would enter the folder itself and its parent. In a do-while
      // loop `continue` still goes through the FindNextFileW below.
      if (name == L"." || name == L"..") continue;
      std::wstring full = folder + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(full + L"\\");
      } else {
        // DeleteFileW refuses a read-only file, so the attributes are reset first.
        SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(full.c_str());
      }
    } while (FindNextFileW(find, &data));
    // An open search keeps the folder in use, so it is closed before the folder is removed.
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}

struct EnumState {
  DWORD process_id;
  std::vector<HWND>* out;
};

BOOL CALLBACK CollectTopLevel(HWND hwnd, LPARAM lp) {
  auto* state = reinterpret_cast<EnumState*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == state->process_id) state->out->push_back(hwnd);
  // TRUE asks for the next window; FALSE would end the enumeration.
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
  return TRUE;
}

// A null class or text matches anything. The class is compared first, which spares a message to
// windows of another class.
bool Matches(HWND hwnd, const wchar_t* class_name, const wchar_t* text) {
  if (class_name != nullptr && ClassName(hwnd) != class_name) return false;
  if (text != nullptr && Text(hwnd) != text) return false;
  return true;
}

}  // namespace

std::wstring KaldoraExe() { return Backslashes(Widen(KALDORA_EXE)); }
std::wstring SharedDir() { return Backslashes(Widen(KALDORA_SHARED_DIR)); }
std::wstring JetTestFile(const std::wstring& name) {
  return SharedDir() + L"\\testdata\\jet\\" + name;
}

// The condition is tested at least once, even with a timeout of 0, and then about every 20 ms. A
// false result means the time ran out.
bool WaitUntil(const std::function<bool()>& done, DWORD timeout_ms) {
  DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32
    // ms.
    if (GetTickCount() - start >= timeout_ms) return false;
    Sleep(20);
  }
}

void Pause(DWORD ms) { Sleep(ms); }

// --- ProgramFolder

ProgramFolder::ProgramFolder() {
  static LONG counter = 0;
  wchar_t temp[MAX_PATH + 1];
  if (GetTempPathW(MAX_PATH + 1, temp) == 0) Fail("GetTempPathW");
  // The process id separates test programs running at the same time, the counter the folders
  // within one of them.
  path_ = std::wstring(temp) + L"kaldora-e2e-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
          std::to_wstring(InterlockedIncrement(&counter)) + L"\\";
  // An earlier process with the same id may have left a folder of this name, and CreateDirectoryW
  // fails if it exists.
  RemoveTree(path_);
  if (!CreateDirectoryW(path_.c_str(), nullptr)) Fail("CreateDirectoryW");
  CopyIn(KaldoraExe(), L"kaldora.exe");
}

// Windows does not delete a running executable, so a Program started from here must be destroyed
// first. Declaring it after the folder ensures that.
ProgramFolder::~ProgramFolder() { RemoveTree(path_); }

void ProgramFolder::WriteFile(const std::wstring& name, const std::string& bytes) const {
  HANDLE file = CreateFileW((path_ + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail("CreateFileW");
  DWORD written = 0;
  BOOL ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  // A short write counts as a failure too, so a test does not go on with half a file.
  if (!ok || written != bytes.size()) Fail("WriteFile");
}

void ProgramFolder::WritePlainConfig(const std::wstring& database_path,
                                     const std::wstring& password) const {
  auto ansi = [](const std::wstring& text) {
    // WideCharToMultiByte treats a length of 0 as an error, so an empty text is answered here.
    if (text.empty()) return std::string();
    int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
  };
  // Two lines, path and then password, in the system's ANSI code page. With an empty password the
  // second line is just a line break.
  WriteFile(L"config.ini", ansi(database_path) + "\r\n" + ansi(password) + "\r\n");
}

void ProgramFolder::MakeFolder(const std::wstring& name) const {
  if (!CreateDirectoryW((path_ + name).c_str(), nullptr)) Fail("CreateDirectoryW");
}

void ProgramFolder::CopyIn(const std::wstring& source, const std::wstring& name) const {
  // FALSE lets the copy replace a file of the same name.
  if (!CopyFileW(source.c_str(), (path_ + name).c_str(), FALSE)) {
    Fail("CopyFileW of " + std::string(source.begin(), source.end()));
  }
}

void ProgramFolder::UseDatabase(const std::wstring& source) const {
  CopyIn(source, L"codes.mdb");
  WritePlainConfig(L"..\\codes.mdb", L"");
}

std::string ProgramFolder::ReadFile(const std::wstring& name) const {
  // Shares every kind of access, so the file can be read while the program has it open, as far as
  // the program's own sharing allows.
  HANDLE file = CreateFileW((path_ + name).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A missing file reads as empty; Exists tells the two apart.
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
    bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

bool ProgramFolder::Exists(const std::wstring& name) const {
  return GetFileAttributesW((path_ + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// --- Program

Program::Program(const ProgramFolder& folder) {
  // CreateProcessW may write into the command line, so it needs a buffer of its own. The quotes
  // keep a path with spaces in one piece.
  std::wstring command = L"\"" + folder.exe() + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(folder.exe().c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.path().c_str(), &startup, &info)) {
    Fail("CreateProcessW");
  }
  // Only the process handle is needed later; it stays open until the destructor.
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  process_id_ = info.dwProcessId;
}

Program::~Program() {
  if (running()) Kill();
  CloseHandle(process_);
}

std::vector<HWND> Program::TopLevelWindows() const {
  std::vector<HWND> windows;
  EnumState state{process_id_, &windows};
  EnumWindows(&CollectTopLevel, reinterpret_cast<LPARAM>(&state));
  return windows;
}

// Looks once and also returns hidden windows, unlike WaitForWindow, which waits for a visible one.
HWND Program::FindWindow(const wchar_t* class_name, const wchar_t* caption) const {
  for (HWND hwnd : TopLevelWindows()) {
    if (Matches(hwnd, class_name, caption)) return hwnd;
  }
  return nullptr;
}

HWND Program::WaitForWindow(const wchar_t* class_name, const wchar_t* caption,
                            DWORD timeout_ms) const {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        for (HWND hwnd : TopLevelWindows()) {
          if (Visible(hwnd) && Matches(hwnd, class_name, caption)) {
            found = hwnd;
            return true;
          }
        }
        // Ends the wait early when the process has exited; `found` is then still null.
        return !running();
      },
      timeout_ms);
  return found;
}

HWND Program::OpenByButton(HWND main_window, int button, const wchar_t* class_name) const {
  Click(Child(main_window, button));
  return WaitForWindow(class_name, nullptr);
}

std::vector<HWND> Program::MessageBoxes() const {
  std::vector<HWND> boxes;
  for (HWND hwnd : TopLevelWindows()) {
    // "#32770" is the system's window class for dialogs.
    if (!Visible(hwnd) || ClassName(hwnd) != L"#32770") continue;
    // Dialogs share the class: a message box holds nothing but texts, an icon and buttons
    // (a file dialog has edits and lists too).
    std::vector<HWND> children = Children(hwnd);
    // Also true for a dialog that has no children yet, which is why WaitForMessageBox goes on to
    // wait for a button.
    bool only_texts_and_buttons = std::all_of(children.begin(), children.end(), [](HWND child) {
      std::wstring cls = ClassName(child);
      return cls == L"Static" || cls == L"Button";
    });
    if (only_texts_and_buttons) boxes.push_back(hwnd);
  }
  return boxes;
}

MessageBoxInfo Program::WaitForMessageBox(DWORD timeout_ms) const {
  HWND box = nullptr;
  WaitUntil(
      [&] {
        std::vector<HWND> boxes = MessageBoxes();
        if (!boxes.empty()) box = boxes.front();
        return box != nullptr || !running();
      },
      timeout_ms);
  if (box == nullptr) return {};
  // The box is visible before its texts are all set: wait for its button.
  WaitUntil([&] { return !Children(box, L"Button").empty(); }, 2000);
  return ReadMessageBox(box);
}

// True when the program ended by itself, or had ended before; false when it had to be killed.
// Without a main window nothing is posted and only the wait remains.
bool Program::End(HWND main_window, DWORD timeout_ms) {
  if (!running()) return true;
  if (main_window != nullptr) Post(main_window, WM_CLOSE);
  if (WaitForExit(timeout_ms)) return true;
  Kill();
  return false;
}

bool Program::WaitForExit(DWORD timeout_ms) {
  return WaitForSingleObject(process_, timeout_ms) == WAIT_OBJECT_0;
}

bool Program::running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

DWORD Program::exit_code() const {
  // Also what GetExitCodeProcess gives while the process is running, so the code has meaning only
  // after the exit.
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_, &code);
  return code;
}

void Program::Kill() {
  TerminateProcess(process_, 1);
  // TerminateProcess returns before the process is gone. The wait lets its files be deleted
  // afterwards.
  WaitForSingleObject(process_, kTimeoutMs);
}

// --- Reading windows

std::wstring Text(HWND hwnd) {
  // WM_GETTEXT reads controls of another process too (GetWindowText does not).
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &length)) {
    return {};
  }
  // One more for the ending null, which WM_GETTEXT counts in the buffer size but not in its
  // result.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, kTimeoutMs, &copied);
  // The text may change between the two messages, so the count actually copied decides. If the
  // second message times out, the result is empty.
  text.resize(std::min<std::size_t>(copied, length));
  return text;
}

std::wstring ClassName(HWND hwnd) {
  wchar_t name[256] = {};
  int n = GetClassNameW(hwnd, name, 256);
  return std::wstring(name, n > 0 ? static_cast<std::size_t>(n) : 0);
}

bool Visible(HWND hwnd) { return IsWindowVisible(hwnd) != FALSE; }
bool Enabled(HWND hwnd) { return IsWindowEnabled(hwnd) != FALSE; }
LONG Style(HWND hwnd) { return GetWindowLongW(hwnd, GWL_STYLE); }
LONG ExStyle(HWND hwnd) { return GetWindowLongW(hwnd, GWL_EXSTYLE); }

SIZE ClientSize(HWND hwnd) {
  RECT rect = {};
  GetClientRect(hwnd, &rect);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

RECT WindowRect(HWND hwnd) {
  RECT rect = {};
  GetWindowRect(hwnd, &rect);
  return rect;
}

HWND Owner(HWND hwnd) { return GetWindow(hwnd, GW_OWNER); }

namespace {
GUITHREADINFO GuiOf(HWND window) {
  GUITHREADINFO gui = {};
  // GetGUIThreadInfo fails unless the size is set. The structure then stays zero and the focus
  // reads as null.
  gui.cbSize = sizeof gui;
  GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gui);
  return gui;
}
}  // namespace

// GetFocus would report only the calling thread's focus; this asks the thread that owns `window`.
HWND FocusOf(HWND window) { return GuiOf(window).hwndFocus; }
HWND ActiveOf(HWND window) { return GuiOf(window).hwndActive; }

HWND Child(HWND parent, int id) { return GetDlgItem(parent, id); }

std::vector<HWND> Children(HWND parent, const wchar_t* class_name, const wchar_t* text) {
  std::vector<HWND> all;
  // Enumerates children at every depth, whereas Child finds direct children only.
  EnumChildWindows(parent, &CollectChild, reinterpret_cast<LPARAM>(&all));
  std::vector<HWND> found;
  for (HWND hwnd : all) {
    if (Matches(hwnd, class_name, text)) found.push_back(hwnd);
  }
  return found;
}

MessageBoxInfo ReadMessageBox(HWND box) {
  MessageBoxInfo info;
  info.hwnd = box;
  info.caption = Text(box);
  info.owner = Owner(box);
  for (HWND child : Children(box)) {
    std::wstring cls = ClassName(child);
    if (cls == L"Button") {
      info.buttons.push_back(Text(child));
    } else if (cls == L"Static") {
      LONG type = Style(child) & SS_TYPEMASK;
      if (type == SS_ICON) {
        // An icon counts only when it is visible and really has an image.
        if (Visible(child) && SendMessageW(child, STM_GETICON, 0, 0) != 0) info.has_icon = true;
      } else if (GetDlgCtrlID(child) == 0xFFFF) {
        // The control with id 0xFFFF holds the message, so other static texts do not replace it.
        info.text = Text(child);
      }
    }
  }
  return info;
}

void PressButton(HWND box, const wchar_t* caption) {
  for (HWND button : Children(box, L"Button")) {
    std::wstring text = Text(button);
    // The & marks the access key: a button with the text "&Yes" is found as "Yes".
    text.erase(std::remove(text.begin(), text.end(), L'&'), text.end());
    if (text == caption) {
      // The same notification the button itself would send to its parent when clicked.
      Post(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
           reinterpret_cast<LPARAM>(button));
      return;
    }
  }
  throw std::runtime_error("the message box has no such button");
}

void PressOk(HWND box) { Post(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

bool WaitUntilGone(HWND hwnd, DWORD timeout_ms) {
  // A hidden window counts as gone, since some windows are only hidden when closed.
  return WaitUntil([&] { return !IsWindow(hwnd) || !Visible(hwnd); }, timeout_ms);
}

// --- Acting on windows

void Command(HWND window, int id) { Post(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

// Posted, because a sent click would not return while a modal window it opened is showing.
void Click(HWND button) { Post(button, BM_CLICK); }

// The point is in the client coordinates of `window`. The move comes first, as it would with a
// real mouse.
void ClickAt(HWND window, int x, int y) {
  LPARAM at = MAKELPARAM(x, y);
  Post(window, WM_MOUSEMOVE, 0, at);
  Post(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  Post(window, WM_LBUTTONUP, 0, at);
}

void Key(HWND window, UINT virtual_key) {
  UINT scan = MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC);
  // The low word is the repeat count and bits 16 to 23 the scan code: Tab, with scan code 0x0F,
  // gives 0x000F0001.
  Post(window, WM_KEYDOWN, virtual_key, 1 | (static_cast<LPARAM>(scan) << 16));
  if (virtual_key == VK_RETURN) Post(window, WM_CHAR, L'\r', 1 | (static_cast<LPARAM>(scan) << 16));
  // A key release also sets bit 30, the key was down before, and bit 31, it is going up:
  // 0xC00F0001 for Tab.
  Post(window, WM_KEYUP, virtual_key,
       1 | (static_cast<LPARAM>(scan) << 16) | (LPARAM{1} << 30) | (LPARAM{1} << 31));
}

void TypeText(HWND window, const std::wstring& text) {
  // Sends characters without key presses, so the text does not depend on the keyboard layout.
  for (wchar_t c : text) Post(window, WM_CHAR, c, 1);
}

void Post(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  if (!PostMessageW(window, msg, wp, lp)) Fail("PostMessageW");
}

LRESULT Send(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  DWORD_PTR result = 0;
  // A timeout gives 0 as well, so a result of 0 does not prove that the window answered.
  if (!SendMessageTimeoutW(window, msg, wp, lp, SMTO_ABORTIFHUNG, kTimeoutMs, &result)) return 0;
  return static_cast<LRESULT>(result);
}

bool SetClipboardText(const std::wstring& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  // The clipboard takes movable global memory, here with room for the ending null.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  bool placed = false;
  if (memory != nullptr) {
    CopyMemory(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    // Once placed, the memory belongs to the system; it is freed here only when that failed.
    if (!placed) GlobalFree(memory);
  }
  CloseClipboard();
  return placed;
}

std::string Utf8(const std::wstring& wide) {
  // The count includes the ending null, which is cut off again below.
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(n > 0 ? n - 1 : 0));
  return out;
}

}  // namespace e2e
