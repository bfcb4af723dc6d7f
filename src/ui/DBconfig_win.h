// The database settings window.
#pragma once

#include "ui/win/form_win.h"

class TForm5 : public ui::Form {
 public:
  TForm5();
};
