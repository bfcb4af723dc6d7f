// The mobile operator codes window.
#pragma once

#include "ui/win/form_win.h"

class TForm3 : public ui::Form {
 public:
  TForm3();
};
