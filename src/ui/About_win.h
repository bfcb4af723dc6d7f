// The about window.
#pragma once

#include "ui/win/form_win.h"

class TForm4 : public ui::Form {
 public:
  TForm4();
};
