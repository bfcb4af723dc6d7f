// The about window: a description of the program, its maker and year, and two lines
// that open the maker's web site and a new mail to the maker.
#pragma once

#include <windows.h>

#include "ui/win/form_win.h"
#include "ui/win/label_win.h"
#include "win/unique_handle_win.h"

class TForm4 : public ui::Form {
  // Declared first, so it outlives the labels that draw with it.
  win::UniqueHfont label_font_;  // 10 points

 public:
  TForm4();

  ui::Label Label1;  // description
  ui::Label Label2;  // web address
  ui::Label Label3;  // e-mail address

  // The window's colour: behind the labels' texts.
  COLORREF color() const { return Color; }

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnShow() override { FormShow(); }

 private:
  void FormShow();
  void FormPaint(HDC dc);
  void FormMouseMove();
  void Label2MouseMove();
  void Label3MouseMove();
  void Label2Click();
  void Label3Click();
  void SetColor(COLORREF color);

  COLORREF Color;
};
