// A top-level window of the program ("form"): created once, hidden, and then shown and
// hidden for the rest of the run. Sizes and positions are given at 96 dpi and scaled.
#pragma once

#include <windows.h>

#include <string>

#include "ui/win/window_win.h"
#include "win/unique_handle_win.h"

namespace ui {

// Screen dots per inch, read once.
int ScreenDpi();
// A length at 96 dpi in today's screen pixels.
int Scale(int pixels_at_96_dpi);
// A font of `face` with the given height (negative: character height) at 96 dpi.
win::UniqueHfont CreateUiFont(const wchar_t* face, int height_at_96_dpi, int weight = FW_NORMAL);
// Character height for a size in points, as a negative height at 96 dpi (10 pt -> -13).
int HeightForPoints(int points);

class Form : public Window {
 public:
  struct FormArgs {
    const wchar_t* class_name = nullptr;
    std::wstring caption;
    int width = 0;  // client area when `client_size`, else the outer size
    int height = 0;
    bool client_size = true;
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    DWORD ex_style = 0;
    HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    HICON icon = nullptr;
    HMENU menu = nullptr;  // a menu bar, owned by the window from then on
  };

  ~Form() override;

  // Makes the form visible and brings it to the front (also when already visible).
  void Show();
  void Hide();
  // Hides a visible form; shows and brings forward a hidden one.
  void Toggle();
  bool visible() const;

  // "MS Sans Serif" at height -11, the forms' default font.
  HFONT font() const { return font_.get(); }

 protected:
  // Creates the window hidden, centred on the screen, owned by the application's owner window.
  void CreateForm(const FormArgs& args);
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  // Each time the form becomes visible.
  virtual void OnShow() {}
  // The close box: hides the form. The main window ends the program instead.
  virtual void OnClose() { Hide(); }
  // For after the form's own activation: on the first one nothing inside has the focus yet,
  // so `first` (the first control in the tab order) takes it.
  void FocusFirstIfOutside(HWND first);

 private:
  win::UniqueHfont font_;
  HWND focus_ = nullptr;  // the control that had the focus when the form was deactivated
};

}  // namespace ui
