#include "ui/Gorod_win.h"

// Placeholder until the window is built.
TForm2::TForm2() {
  FormArgs args;
  args.class_name = L"TForm2";
  args.caption = L"Коды городов";
  args.width = 548;
  args.height = 404;
  CreateForm(args);
}
