/*
 * Subclasses a control so that its parent hears of key releases, which the control still handles
 * itself afterwards.
 */
#include "ui/win/key_up_win.h"

#include <commctrl.h>

namespace ui {
namespace {

constexpr UINT_PTR kSubclassId = 0x4B55;  // "KU"

LRESULT CALLBACK KeyUpProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  switch (msg) {
    case WM_KEYUP:
      SendMessageW(GetParent(hwnd), kMsgChildKeyUp, wp, reinterpret_cast<LPARAM>(hwnd));
      break;
    case WM_NCDESTROY:
      // The subclass has to come off before the window is gone.
      RemoveWindowSubclass(hwnd, &KeyUpProc, kSubclassId);
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace

void ForwardKeyUps(HWND control) { SetWindowSubclass(control, &KeyUpProc, kSubclassId, 0); }

}  // namespace ui
