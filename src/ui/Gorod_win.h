// The city codes window.
#pragma once

#include "ui/win/form_win.h"

class TForm2 : public ui::Form {
 public:
  TForm2();
};
