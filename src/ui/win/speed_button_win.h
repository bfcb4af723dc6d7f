// A push button that never takes the keyboard focus and is pressed with the mouse only,
// with a caption, a picture or both. A flat one shows its edge only under the mouse.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "ui/win/window_win.h"

namespace ui {

class SpeedButton : public Window {
 public:
  struct ButtonArgs {
    HWND parent = nullptr;
    std::wstring text;  // may hold CR LF line breaks
    int left = 0, top = 0, width = 0, height = 0;  // at 96 dpi
    HFONT font = nullptr;      // not owned; must outlive the button
    HBITMAP picture = nullptr; // not owned; drawn centred, its white parts show the face
    bool flat = false;
  };

  void Create(const ButtonArgs& args);
  void set_font(HFONT font);

  // Runs when the button is released with the mouse still over it.
  std::function<void()> on_click;

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Paint(HDC dc);
  bool MouseInside(LPARAM lp) const;

  HFONT font_ = nullptr;
  HBITMAP picture_ = nullptr;
  bool flat_ = false;
  bool hot_ = false;      // the mouse is over the button
  bool pressed_ = false;  // the left button went down on it and has not been released
  bool down_ = false;     // pressed and the mouse is over it: drawn sunken
};

}  // namespace ui
