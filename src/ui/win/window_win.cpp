/*
 * Ties a Win32 window to the C++ object that handles its messages. CreateWindowFor passes `this`
 * to CreateWindowExW, WndProc stores it in the window's user data at WM_NCCREATE, and from then on
 * messages go to the virtual OnMessage. The link is undone from either side: WM_NCDESTROY clears
 * it when the window goes first, the destructor when the object does.
 */
#include "ui/win/window_win.h"

#include "resource_ids.h"
#include "ui/win/application_win.h"
#include "win/last_error_win.h"

namespace ui {

Window::~Window() {
  if (hwnd_ == nullptr) return;
  // The derived part is gone already: detach before destroying.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

void Window::CreateWindowFor(const CreateArgs& args) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW existing = {};
  existing.cbSize = sizeof existing;
  // A class is registered once per name, so later windows of that name keep the style, background
  // and icon of the first.
  if (!GetClassInfoExW(instance, args.class_name, &existing)) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.style = args.class_style;
    wc.lpfnWndProc = &Window::WndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = args.background;
    // Without an icon of its own a window carries the program's main icon.
    wc.hIcon =
        args.icon != nullptr ? args.icon : LoadIconW(instance, MAKEINTRESOURCEW(IDI_MAINICON));
    wc.lpszClassName = args.class_name;
    if (RegisterClassExW(&wc) == 0) {
      win::ThrowLastError("RegisterClassExW");
    }
  }
  // `hwnd_` is not set from the result: WndProc has done so at WM_NCCREATE, so OnMessage can use
  // it while the window is still being created.
  HWND hwnd =
      CreateWindowExW(args.ex_style, args.class_name, args.text.c_str(), args.style, args.x, args.y,
                      args.width, args.height, args.parent, args.menu_or_id, instance, this);
  if (hwnd == nullptr) {
    win::ThrowLastError("CreateWindowExW");
  }
}

LRESULT Window::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK Window::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {  // lpCreateParams is the `this` given to CreateWindowExW
    auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Some messages, such as WM_GETMINMAXINFO, can come before WM_NCCREATE, and others after the
  // destructor has detached the object.
  if (self == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
  LRESULT result = 0;
  // When OnMessage throws, the assignment is skipped and the window gets 0 as its answer.
  Application::RunGuarded([&] { result = self->OnMessage(msg, wp, lp); });
  // The window's last message. `self` is still used here, so OnMessage must not delete the object
  // while handling it.
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
  }
  return result;
}

}  // namespace ui
