// Child controls created from argument structs, at 96-dpi coordinates.
#pragma once

#include <windows.h>

#include <string>

namespace ui {

struct ChildArgs {
  const wchar_t* class_name = nullptr;  // WC_EDITW, WC_STATICW, WC_BUTTONW, ...
  std::wstring text;
  DWORD style = 0;  // WS_CHILD | WS_VISIBLE are added
  DWORD ex_style = 0;
  int left = 0, top = 0, width = 0, height = 0;  // at 96 dpi
  int id = 0;
  HFONT font = nullptr;
};

// Throws std::runtime_error with the system's text on failure.
HWND CreateChild(HWND parent, const ChildArgs& args);

std::wstring WindowText(HWND hwnd);

}  // namespace ui
