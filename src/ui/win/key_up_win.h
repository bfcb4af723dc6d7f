// Key releases in child controls, delivered to their form as a message so the form's own
// window procedure runs (and reports the errors of) the handler.
#pragma once

#include <windows.h>

#include <bitset>

namespace ui {

// Sent to the control's parent: wParam the virtual-key code, lParam the control.
inline constexpr UINT kMsgChildKeyUp = WM_APP + 0x2D0;

// Tells a control's parent of the releases of keys whose press the control received; a release
// whose press went elsewhere (the Enter that closed a message box, the box gone by the time
// the key comes up) is no key the user gave this control.
class KeyUpForwarder {
 public:
  // Called with each message of the control's procedure.
  void See(HWND control, UINT msg, WPARAM wp);
  // The control's answer to WM_GETDLGCODE (`code`, for the message at `lp`) with Enter's press
  // wanted too: the dialog navigation of a form would take it for its default button.
  static LRESULT WantingEnter(LRESULT code, LPARAM lp);

 private:
  std::bitset<256> pressed_;
};

// Lets `control` tell its parent of the key releases a KeyUpForwarder passes on.
void ForwardKeyUps(HWND control);

}  // namespace ui
