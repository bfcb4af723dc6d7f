#include "ui/win/own_procedure_win.h"

namespace ui {

void OwnProcedure::Install(HWND window, WNDPROC proc, void* data) {
  Restore();
  window_ = window;
  proc_ = proc;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
  previous_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

void OwnProcedure::Restore() {
  if (window_ == nullptr) return;
  // Someone who replaced ours after us keeps theirs, and calls ours on through `previous_`.
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window_, GWLP_WNDPROC)) == proc_) {
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  }
  window_ = nullptr;
}

}  // namespace ui
