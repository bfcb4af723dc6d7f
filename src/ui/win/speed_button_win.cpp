/*
 * Draws a button and follows the mouse over it by hand. Mouse messages change two flags, hot_ and
 * pressed_, and ask for a repaint; Paint derives the look from them and from the enabled state. A
 * press captures the mouse, and releasing it over the button sends the parent a WM_COMMAND.
 * Caption and enabled state are kept by the window itself and read back when needed.
 */
#include "ui/win/speed_button_win.h"

#include <windowsx.h>

#include "ui/win/form_win.h"
#include "win/gdi_scopes_win.h"
#include "win/unique_handle_win.h"

namespace ui {

void SpeedButton::Create(const Args& args) {
  font_ = args.font;
  picture_ = args.picture;
  id_ = args.id;
  flat_ = args.flat;
  CreateArgs create;
  create.class_name = kClassName;
  create.text = args.text;
  create.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  create.x = Scale(args.left);
  create.y = Scale(args.top);
  create.width = Scale(args.width);
  create.height = Scale(args.height);
  create.parent = args.parent;
  create.menu_or_id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.id));
  create.class_style = CS_HREDRAW | CS_VREDRAW;
  CreateWindowFor(create);
}

void SpeedButton::SetEnabled(bool enabled) { EnableWindow(hwnd(), enabled ? TRUE : FALSE); }

bool SpeedButton::enabled() const { return IsWindowEnabled(hwnd()) != FALSE; }

// Shared by the mouse and BM_CLICK; a disabled button sends nothing. SendMessageW returns only
// after the parent has handled the command.
void SpeedButton::Click() {
  if (!enabled()) return;
  SendMessageW(GetParent(hwnd()), WM_COMMAND, MAKEWPARAM(id_, BN_CLICKED),
               reinterpret_cast<LPARAM>(hwnd()));
}

void SpeedButton::Paint(HDC dc) {
  RECT rect;
  GetClientRect(hwnd(), &rect);
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
  // Dragging off the button while holding it lets it rise again, and dragging back presses it in.
  bool down = pressed_ && hot_;
  if (!flat_) {
    DrawEdge(dc, &rect, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  } else if (down) {
    // Flat: the edge shows only while the mouse is over the button.
    DrawEdge(dc, &rect, BDR_SUNKENOUTER, BF_RECT);
  } else if (hot_ && enabled()) {
    DrawEdge(dc, &rect, BDR_RAISEDINNER, BF_RECT);
  }
  // Picture and caption move one pixel right and down while the button is pressed.
  int shift = down ? 1 : 0;
  if (picture_ != nullptr) {
    BITMAP bm = {};
    GetObjectW(picture_, sizeof bm, &bm);
    win::UniqueMemoryDc memory(CreateCompatibleDC(dc));
    win::SelectedObject selected(memory.get(), picture_);
    // A 16-pixel picture on a 24-pixel button starts at (24 - 16) / 2 = 4, or at 5 when pressed.
    int x = (rect.right - bm.bmWidth) / 2 + shift;
    int y = (rect.bottom - bm.bmHeight) / 2 + shift;
    // A picture larger than the button stays off its edge.
    int saved = SaveDC(dc);
    // Saved and restored around the picture, so the caption below is not clipped to this smaller
    // area.
    IntersectClipRect(dc, rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
    // AND leaves the face where the picture is white.
    BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, memory.get(), 0, 0, SRCAND);
    RestoreDC(dc, saved);
  }
  int length = GetWindowTextLengthW(hwnd());
  if (length == 0) return;
  // One extra character for the terminator that GetWindowTextW writes; the resize then trims the
  // string to what was copied.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd(), text.data(), length + 1)));
  win::SelectedObject selected(dc, win::FontOrDefault(font_));
  SetBkMode(dc, TRANSPARENT);
  // DrawText centres lines across but not a block of lines down: measure first.
  RECT measure = rect;
  DrawTextW(dc, text.c_str(), -1, &measure, DT_CENTER | DT_CALCRECT | DT_NOPREFIX);
  RECT place = rect;
  // With a height of 40 and text 26 high, top is 7 and bottom 33; pressed, they are 8 and 34.
  place.top = (rect.bottom - (measure.bottom - measure.top)) / 2 + shift;
  place.bottom = place.top + (measure.bottom - measure.top);
  place.left += shift;
  place.right += shift;
  UINT format = DT_CENTER | DT_NOPREFIX;
  if (enabled()) {
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextW(dc, text.c_str(), -1, &place, format);
  } else {
    // Engraved, as disabled captions are drawn.
    RECT light = place;
    // The highlight goes one pixel down and right and is drawn first, so that the shadow-coloured
    // text lies over it.
    OffsetRect(&light, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawTextW(dc, text.c_str(), -1, &light, format);
    SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    DrawTextW(dc, text.c_str(), -1, &place, format);
  }
}

LRESULT SpeedButton::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      win::PaintScope paint(hwnd());
      Paint(paint.dc());
      return 0;
    }
    // Paint fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEMOVE: {
      RECT rect;
      GetClientRect(hwnd(), &rect);
      POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      bool inside = PtInRect(&rect, pt) != FALSE;
      // Asked for on entry, because each TME_LEAVE request yields a single WM_MOUSELEAVE. During a
      // press the capture reports moves outside the button too.
      if (inside && !hot_ && !pressed_) {
        TRACKMOUSEEVENT track = {};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = hwnd();
        TrackMouseEvent(&track);
      }
      // Repaints only when the mouse crosses the edge, not on each move.
      if (inside != hot_) {
        hot_ = inside;
        InvalidateRect(hwnd(), nullptr, FALSE);
      }
      return 0;
    }
    case WM_MOUSELEAVE:
      if (!pressed_) {
        hot_ = false;
        InvalidateRect(hwnd(), nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      pressed_ = true;
      hot_ = true;
      SetCapture(hwnd());
      InvalidateRect(hwnd(), nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP: {
      // Decided before the capture is released, since ReleaseCapture sends WM_CAPTURECHANGED at
      // once. pressed_ is already false by then, so that case does nothing and hot_ survives.
      bool click = pressed_ && hot_;
      pressed_ = false;
      if (GetCapture() == hwnd()) ReleaseCapture();
      InvalidateRect(hwnd(), nullptr, FALSE);
      // Comes last, when the button's own state is settled, because the parent's handler runs
      // inside this call.
      if (click) Click();
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Still pressed here means the capture was lost before the button was released: the press is
      // dropped without a click.
      if (pressed_) {
        pressed_ = false;
        hot_ = false;
        InvalidateRect(hwnd(), nullptr, FALSE);
      }
      return 0;
    case BM_CLICK:
      Click();
      return 0;
    case WM_ENABLE:
      // A button disabled during a press forgets it, so the later release does not count as a
      // click.
      if (wp == FALSE) hot_ = pressed_ = false;
      InvalidateRect(hwnd(), nullptr, FALSE);
      return 0;
    case WM_SETTEXT: {
      // The base class handles the new text first; the repaint then reads it back from the window.
      LRESULT result = Window::OnMessage(msg, wp, lp);
      InvalidateRect(hwnd(), nullptr, FALSE);
      return result;
    }
    case WM_MOUSEACTIVATE:
      // Clicking activates the form but never focuses the button.
      return MA_ACTIVATE;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
  }
  return Window::OnMessage(msg, wp, lp);
}

}  // namespace ui
