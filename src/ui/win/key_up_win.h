// Key releases in child controls, delivered to their form as a message so the form's own
// window procedure runs (and reports the errors of) the handler.
#pragma once

#include <windows.h>

namespace ui {

// Sent to the control's parent: wParam the virtual-key code, lParam the control.
inline constexpr UINT kMsgChildKeyUp = WM_APP + 0x2D0;

// Lets `control` tell its parent of every WM_KEYUP it receives.
void ForwardKeyUps(HWND control);

}  // namespace ui
