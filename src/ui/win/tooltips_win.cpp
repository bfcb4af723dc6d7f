/*
 * Creates one tooltip window for a form and registers controls with it, each under its own window
 * handle. The form owns the tooltip window, so the system destroys the two together.
 */
#include "ui/win/tooltips_win.h"

#include <commctrl.h>

#include "ui/win/form_win.h"
#include "win/last_error_win.h"

namespace ui {

HWND CreateTooltips(HWND form) {
  HWND tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, form, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  if (tips == nullptr) {
    win::ThrowLastError("CreateWindowExW");
  }
  // With a maximum width the tooltip breaks lines at CR LF; without one it shows one line.
  SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, Scale(400));
  return tips;
}

// The control must already have its parent, which is recorded as the tool's window. TTF_IDISHWND
// says that uId is a window handle, and TTF_SUBCLASS lets the tooltip watch the control's mouse
// messages itself, so the form need not relay them.
void AddTooltip(HWND tooltips, HWND control, const std::wstring& text) {
  TTTOOLINFOW tool = {};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(control);
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(tooltips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace ui
