/*
 * Creates child windows, scaling their 96-dpi coordinates, and reads window texts back as strings.
 */
#include "ui/win/controls_win.h"

#include "ui/win/form_win.h"
#include "win/last_error_win.h"

namespace ui {

HWND CreateChild(HWND parent, const ChildArgs& args) {
  // For a child window the menu parameter carries the control's id.
  HWND hwnd = CreateWindowExW(
      args.ex_style, args.class_name, args.text.c_str(), args.style | WS_CHILD | WS_VISIBLE,
      Scale(args.left), Scale(args.top), Scale(args.width), Scale(args.height), parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.id)), GetModuleHandleW(nullptr), nullptr);
  if (hwnd == nullptr) {
    win::ThrowLastError("CreateWindowExW");
  }
  if (args.font != nullptr)
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(args.font), FALSE);
  return hwnd;
}

std::wstring WindowText(HWND hwnd) {
  int n = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  n = GetWindowTextW(hwnd, text.data(), n + 1);
  // The length asked for first may exceed what is copied, so the second count decides; this also
  // drops the terminator's place.
  text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
  return text;
}

}  // namespace ui
