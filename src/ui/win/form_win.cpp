/*
 * Builds top-level windows hidden and centred, then shows and hides them while keeping the
 * application's taskbar entry in step. CreateForm has to run before Show, because it makes the
 * window and registers the form that the destructor later unregisters. Lengths come in at 96 dpi
 * and pass through Scale once on their way to Windows.
 */
#include "ui/win/form_win.h"

#include "ui/win/application_win.h"
#include "win/gdi_scopes_win.h"

namespace ui {

int ScreenDpi() {
  static const int dpi = [] {
    win::WindowDc screen(nullptr);
    int value = GetDeviceCaps(screen.dc(), LOGPIXELSY);
    return value > 0 ? value : 96;
  }();
  return dpi;
}

// MulDiv rounds to the nearest pixel and keeps the sign, so at 120 dpi a height of -11 becomes
// -14.
int Scale(int pixels_at_96_dpi) { return MulDiv(pixels_at_96_dpi, ScreenDpi(), 96); }

int HeightForPoints(int points) { return -MulDiv(points, 96, 72); }

win::UniqueHfont CreateUiFont(const wchar_t* face, int height_at_96_dpi, int weight) {
  LOGFONTW lf = {};
  lf.lfHeight = Scale(height_at_96_dpi);
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
  return win::UniqueHfont(CreateFontIndirectW(&lf));
}

Form::~Form() { Application::UnregisterForm(this); }

void Form::CreateForm(const FormArgs& args) {
  font_ = CreateUiFont(L"MS Sans Serif", -11);
  RECT rect = {0, 0, Scale(args.width), Scale(args.height)};
  // Grows the rectangle around the wanted client area; its left and top turn negative, so the size
  // is taken as differences.
  if (args.client_size) AdjustWindowRectEx(&rect, args.style, args.menu != nullptr, args.ex_style);
  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;
  RECT work = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  CreateArgs create;
  create.class_name = args.class_name;
  create.text = args.caption;
  // A form stays hidden until Show(), even if the caller's style includes WS_VISIBLE.
  create.style = args.style & ~WS_VISIBLE;
  create.ex_style = args.ex_style;
  create.x = work.left + (work.right - work.left - width) / 2;
  create.y = work.top + (work.bottom - work.top - height) / 2;
  create.width = width;
  create.height = height;
  create.parent = Application::owner_window();
  create.background = args.background;
  create.icon = args.icon;
  create.menu_or_id = args.menu;
  CreateWindowFor(create);
  Application::RegisterForm(this);
}

void Form::Show() {
  // Read before ShowWindow, which would make it true.
  bool was_visible = visible();
  ShowWindow(hwnd(), SW_SHOW);
  if (IsIconic(hwnd())) ShowWindow(hwnd(), SW_RESTORE);
  SetForegroundWindow(hwnd());
  BringWindowToTop(hwnd());
  if (!was_visible) Application::UpdateTaskbarEntry();
}

void Form::Hide() {
  if (!visible()) return;
  ShowWindow(hwnd(), SW_HIDE);
  Application::UpdateTaskbarEntry();
}

void Form::Toggle() {
  if (visible()) {
    Hide();
  } else {
    Show();
  }
}

void Form::FocusFirstIfOutside(HWND first) {
  HWND focus = GetFocus();
  // IsChild is false for the form itself, so focus resting on the bare form also moves to `first`.
  if (focus == nullptr || !IsChild(hwnd(), focus)) SetFocus(first);
}

bool Form::visible() const { return hwnd() != nullptr && IsWindowVisible(hwnd()) != FALSE; }

LRESULT Form::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SHOWWINDOW:
      // Windows sends this before the window appears, so visible() can still be false inside
      // OnShow.
      if (wp != FALSE) OnShow();
      break;
    case WM_WINDOWPOSCHANGED:
      // However a form was shown or hidden, the taskbar entry follows.
      if ((reinterpret_cast<const WINDOWPOS*>(lp)->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) !=
          0) {
        Application::UpdateTaskbarEntry();
      }
      break;
    case WM_ACTIVATE:
      // Give the focus back to the control that had it when the form was left.
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(hwnd(), focus)) focus_ = focus;
      } else if (focus_ != nullptr && IsWindow(focus_) && IsChild(hwnd(), focus_)) {
        // Returns at once, because the default handling of WM_ACTIVATE would put the focus on the
        // form itself.
        SetFocus(focus_);
        return 0;
      }
      break;
    case WM_CLOSE:
      // Handled here in full, as the default for WM_CLOSE destroys the window.
      OnClose();
      return 0;
  }
  return Window::OnMessage(msg, wp, lp);
}

}  // namespace ui
