#include "ui/lookup_form_win.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/win/controls_win.h"
#include "ui/win/form_win.h"
#include "ui/win/key_up_win.h"

namespace ui {

HWND CreateSearchEdit(HWND form, int left, int top, int width, int height, HFONT font) {
  ChildArgs args;
  args.class_name = WC_EDITW;
  args.style = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
  args.left = left;
  args.top = top;
  args.width = width;
  args.height = height;
  args.font = font;
  HWND edit = CreateChild(form, args);
  ForwardKeyUps(edit);
  return edit;
}

HWND CreateLabel(HWND form, const std::wstring& text, int left, int top, int width, int height,
                 HFONT font) {
  ChildArgs args;
  args.class_name = WC_STATICW;
  args.text = text;
  args.style = SS_LEFT;
  args.left = left;
  args.top = top;
  args.width = width;
  args.height = height;
  args.font = font;
  return CreateChild(form, args);
}

void PlaceLookupGrid(HWND form, HWND grid) {
  RECT client = {};
  GetClientRect(form, &client);
  int height = std::max(0, static_cast<int>(client.bottom) - Scale(80));
  MoveWindow(grid, 0, Scale(70), client.right, height, TRUE);
}

void FocusFirstIfOutside(HWND form, HWND first) {
  HWND focus = GetFocus();
  if (focus == nullptr || !IsChild(form, focus)) SetFocus(first);
}

}  // namespace ui
