// A text label that paints its own background and text colour and reports the mouse:
// the clickable lines of the about window.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "ui/win/window_win.h"

namespace ui {

// Answered by a label with its current text colour (a COLORREF), so that another
// program (a test, an accessibility tool) can tell which colour the text is drawn in.
inline constexpr UINT kLabelGetTextColor = WM_USER + 100;

class Label : public Window {
 public:
  struct LabelArgs {
    HWND parent = nullptr;
    std::wstring text;
    int left = 0, top = 0;  // at 96 dpi
    HFONT font = nullptr;   // not owned; must outlive the label
    COLORREF text_color = 0;
    COLORREF back_color = 0;
  };

  // Creates the label sized to fit its text.
  void Create(const LabelArgs& args);

  // Sets text and font and moves the label to (left, top) at 96 dpi, sized to fit its text.
  void Set(const std::wstring& text, HFONT font, int left, int top);
  void set_text_color(COLORREF color);
  void set_back_color(COLORREF color);
  COLORREF text_color() const { return text_color_; }

  std::function<void()> on_click;
  std::function<void()> on_mouse_move;

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void FitToText(int left, int top);
  void Paint(HDC dc);

  HFONT font_ = nullptr;
  COLORREF text_color_ = 0;
  COLORREF back_color_ = 0;
  bool pressed_ = false;
};

}  // namespace ui
