// A window's procedure replaced by one of ours, which hands on what it leaves to the procedure
// before: the program's one way of subclassing a control. Not SetWindowSubclass: under Wine
// that reads a window property, a call to the Wine server, for each message, and a list view's
// paint sends hundreds.
#pragma once

#include <windows.h>

namespace ui {

class OwnProcedure {
 public:
  OwnProcedure() = default;
  ~OwnProcedure() { Restore(); }
  OwnProcedure(const OwnProcedure&) = delete;
  OwnProcedure& operator=(const OwnProcedure&) = delete;

  // `proc` becomes `window`'s procedure, and `data` its GWLP_USERDATA (the window must leave
  // that to its owner, as the common controls do).
  void Install(HWND window, WNDPROC proc, void* data);
  // Gives the window back the procedure it had, if it still has ours; also on WM_NCDESTROY.
  void Restore();
  // The procedure before ours.
  LRESULT CallPrevious(HWND window, UINT msg, WPARAM wp, LPARAM lp) const {
    return CallWindowProcW(previous_, window, msg, wp, lp);
  }

  template <typename T>
  static T* Data(HWND window) {
    return reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  }

 private:
  HWND window_ = nullptr;
  WNDPROC proc_ = nullptr;
  WNDPROC previous_ = nullptr;
};

}  // namespace ui
