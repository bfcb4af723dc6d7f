// A push button that never takes the keyboard focus: pressed with the mouse only, it
// sends WM_COMMAND (BN_CLICKED) with its id to its parent. BM_CLICK presses it too, and
// WM_SETTEXT / EnableWindow work as on any window. Its caption may hold CR LF line breaks;
// an optional picture is drawn centred, its white parts showing the button's face. A flat
// button shows its edge only under the mouse, another one always.
#pragma once

#include <windows.h>

#include <string>

#include "ui/win/window_win.h"

namespace ui {

class SpeedButton : public Window {
 public:
  inline static const wchar_t kClassName[] = L"SpeedButton";

  struct Args {
    HWND parent = nullptr;
    std::wstring text;
    int id = 0;
    int left = 0, top = 0, width = 0, height = 0;  // at 96 dpi
    HFONT font = nullptr;                          // the button does not own it
    HBITMAP picture = nullptr;                     // the button does not own it
    bool flat = true;
  };
  // Throws std::runtime_error with the system's text on failure.
  void Create(const Args& args);

  void SetEnabled(bool enabled);
  bool enabled() const;

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Paint(HDC dc);
  void Click();
  bool hot_ = false;      // the mouse is over the button
  bool pressed_ = false;  // the left button went down on it and is held
  HFONT font_ = nullptr;
  HBITMAP picture_ = nullptr;
  int id_ = 0;
  bool flat_ = true;
};

}  // namespace ui
