#include "ui/win/speed_button_win.h"

#include "ui/win/controls_win.h"
#include "ui/win/form_win.h"

namespace ui {

void SpeedButton::Create(const ButtonArgs& args) {
  font_ = args.font;
  picture_ = args.picture;
  flat_ = args.flat;
  CreateArgs create;
  create.class_name = L"KaldoraSpeedButton";
  create.text = args.text;
  create.style = WS_CHILD | WS_VISIBLE;
  create.x = Scale(args.left);
  create.y = Scale(args.top);
  create.width = Scale(args.width);
  create.height = Scale(args.height);
  create.parent = args.parent;
  create.class_style = CS_HREDRAW | CS_VREDRAW;
  CreateWindowFor(create);
}

void SpeedButton::set_font(HFONT font) {
  font_ = font;
  InvalidateRect(hwnd(), nullptr, TRUE);
}

bool SpeedButton::MouseInside(LPARAM lp) const {
  RECT client;
  GetClientRect(hwnd(), &client);
  POINT at = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  return PtInRect(&client, at) != FALSE;
}

void SpeedButton::Paint(HDC dc) {
  RECT rect;
  GetClientRect(hwnd(), &rect);
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
  bool enabled = IsWindowEnabled(hwnd()) != FALSE;
  if (down_) {
    DrawEdge(dc, &rect, flat_ ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
  } else if (!flat_) {
    DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT);
  } else if (hot_ && enabled) {
    DrawEdge(dc, &rect, BDR_RAISEDINNER, BF_RECT);
  }
  int shift = down_ ? 1 : 0;

  if (picture_ != nullptr) {
    BITMAP info = {};
    GetObjectW(picture_, sizeof info, &info);
    int width = Scale(info.bmWidth);
    int height = Scale(info.bmHeight);
    int x = (rect.right - width) / 2 + shift;
    int y = (rect.bottom - height) / 2 + shift;
    // Clip to the face so a picture larger than the button leaves the edge alone.
    RECT face = rect;
    InflateRect(&face, -1, -1);
    int saved = SaveDC(dc);
    IntersectClipRect(dc, face.left, face.top, face.right, face.bottom);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, picture_);
    // AND keeps the face where the picture is white and darkens it where it is black.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, x, y, width, height, source, 0, 0, info.bmWidth, info.bmHeight, SRCAND);
    SelectObject(source, old);
    DeleteDC(source);
    RestoreDC(dc, saved);
  }

  std::wstring text = WindowText(hwnd());
  if (!text.empty()) {
    HGDIOBJ old = SelectObject(dc, font_ != nullptr ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    RECT measured = rect;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
              DT_CENTER | DT_NOPREFIX | DT_CALCRECT | DT_WORDBREAK);
    int text_height = measured.bottom - measured.top;
    RECT place = rect;
    place.top = (rect.bottom - text_height) / 2 + shift;
    place.bottom = place.top + text_height;
    OffsetRect(&place, shift, 0);
    auto draw = [&](COLORREF color, int offset) {
      RECT r = place;
      OffsetRect(&r, offset, offset);
      SetTextColor(dc, color);
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                DT_CENTER | DT_NOPREFIX | DT_WORDBREAK);
    };
    if (enabled) {
      draw(GetSysColor(COLOR_BTNTEXT), 0);
    } else {
      // The engraved look of a disabled control.
      draw(GetSysColor(COLOR_BTNHIGHLIGHT), 1);
      draw(GetSysColor(COLOR_BTNSHADOW), 0);
    }
    SelectObject(dc, old);
  }
}

LRESULT SpeedButton::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd(), &ps);
      Paint(dc);
      EndPaint(hwnd(), &ps);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!hot_) {
        hot_ = true;
        TRACKMOUSEEVENT track = {};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = hwnd();
        TrackMouseEvent(&track);
        InvalidateRect(hwnd(), nullptr, TRUE);
      }
      bool down = pressed_ && MouseInside(lp);
      if (down != down_) {
        down_ = down;
        InvalidateRect(hwnd(), nullptr, TRUE);
      }
      return 0;
    }
    case WM_MOUSELEAVE:
      hot_ = false;
      InvalidateRect(hwnd(), nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      pressed_ = true;
      down_ = true;
      SetCapture(hwnd());
      InvalidateRect(hwnd(), nullptr, TRUE);
      return 0;
    case WM_LBUTTONUP: {
      bool clicked = pressed_ && MouseInside(lp);
      pressed_ = false;
      down_ = false;
      if (GetCapture() == hwnd()) ReleaseCapture();
      InvalidateRect(hwnd(), nullptr, TRUE);
      UpdateWindow(hwnd());
      if (clicked && on_click) on_click();
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (pressed_) {
        pressed_ = false;
        down_ = false;
        InvalidateRect(hwnd(), nullptr, TRUE);
      }
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd(), nullptr, TRUE);
      return 0;
    case WM_SETTEXT: {
      LRESULT result = Window::OnMessage(msg, wp, lp);
      InvalidateRect(hwnd(), nullptr, TRUE);
      return result;
    }
  }
  return Window::OnMessage(msg, wp, lp);
}

}  // namespace ui
