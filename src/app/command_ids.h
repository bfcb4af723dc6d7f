// Command and control identifiers of the main window, shared with the tests that drive it.
#pragma once

namespace app {

// The menu bar's commands (WM_COMMAND with the id in the low word of wParam).
inline constexpr int kCmdN1 = 101;  // "Свойства БД": the database settings window
inline constexpr int kCmdN2 = 102;  // "О программе": the about window

// Child control ids.
inline constexpr int kIdSpeedButton1 = 201;  // mobile operator codes, right
inline constexpr int kIdSpeedButton2 = 202;  // city codes, left

// Timer ids of the main window.
inline constexpr unsigned kTimer1 = 1;  // 10 ms

// Window class of the main window.
inline constexpr wchar_t kMainWindowClass[] = L"TForm1";

}  // namespace app
