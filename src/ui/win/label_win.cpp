/*
 * Shows text in a small window that sizes itself to it and reports clicks and mouse moves through
 * callbacks. The window holds the text, and both measuring and painting read it back from there.
 * Font and colours are stored before the window is created, so they are ready for the first use.
 */
#include "ui/win/label_win.h"

#include "ui/win/controls_win.h"
#include "ui/win/form_win.h"
#include "win/gdi_scopes_win.h"
#include "win/unique_handle_win.h"

namespace ui {
namespace {

// Shared by measuring and painting, so that the text fits the size computed for it. DT_NOPREFIX
// shows an ampersand as it is.
constexpr UINT kTextFormat = DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS;

}  // namespace

void Label::Create(const LabelArgs& args) {
  font_ = args.font;
  text_color_ = args.text_color;
  back_color_ = args.back_color;
  CreateArgs create;
  create.class_name = L"KaldoraLabel";
  create.text = args.text;
  create.style = WS_CHILD | WS_VISIBLE;
  create.x = Scale(args.left);
  create.y = Scale(args.top);
  create.width = 0;
  create.height = 0;
  create.parent = args.parent;
  CreateWindowFor(create);
  FitToText(args.left, args.top);
}

void Label::Set(const std::wstring& text, HFONT font, int left, int top) {
  font_ = font;
  SetWindowTextW(hwnd(), text.c_str());
  // Measures with the new font and text, so both must be in place by now.
  FitToText(left, top);
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void Label::set_text_color(COLORREF color) {
  if (color == text_color_) return;
  text_color_ = color;
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void Label::set_back_color(COLORREF color) {
  if (color == back_color_) return;
  back_color_ = color;
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void Label::FitToText(int left, int top) {
  std::wstring text = WindowText(hwnd());
  RECT rect = {0, 0, 0, 0};
  {
    win::WindowDc dc(hwnd());
    win::SelectedObject selected(dc.dc(), win::FontOrDefault(font_));
    // DT_CALCRECT draws nothing and only sets the rectangle. The result is already in screen
    // pixels, so unlike left and top it is not scaled.
    DrawTextW(dc.dc(), text.c_str(), static_cast<int>(text.size()), &rect,
              kTextFormat | DT_CALCRECT);
  }
  MoveWindow(hwnd(), Scale(left), Scale(top), rect.right, rect.bottom, TRUE);
}

void Label::Paint(HDC dc) {
  RECT client;
  GetClientRect(hwnd(), &client);
  win::UniqueHbrush back(CreateSolidBrush(back_color_));
  FillRect(dc, &client, back.get());
  std::wstring text = WindowText(hwnd());
  win::SelectedObject selected(dc, win::FontOrDefault(font_));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text_color_);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client, kTextFormat);
}

LRESULT Label::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole label
    case WM_PAINT: {
      win::PaintScope paint(hwnd());
      Paint(paint.dc());
      return 0;
    }
    case WM_MOUSEMOVE:
      if (on_mouse_move) on_mouse_move();
      return 0;
    case WM_LBUTTONDOWN:
      pressed_ = true;
      SetCapture(hwnd());
      return 0;
    case WM_LBUTTONUP: {
      bool was_pressed = pressed_;
      pressed_ = false;
      if (GetCapture() == hwnd()) ReleaseCapture();
      RECT client;
      GetClientRect(hwnd(), &client);
      // With the mouse captured, the pointer may be left of or above the label; the casts keep
      // such coordinates negative, 0xFFFB being -5.
      POINT at = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      // A click needs both the press and the release on the label.
      if (was_pressed && PtInRect(&client, at) && on_click) on_click();
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Losing the capture to another window cancels the press.
      pressed_ = false;
      return 0;
    case kLabelGetTextColor:
      return static_cast<LRESULT>(text_color_);
  }
  return Window::OnMessage(msg, wp, lp);
}

}  // namespace ui
