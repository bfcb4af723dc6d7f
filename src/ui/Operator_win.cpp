#include "ui/Operator_win.h"

// Placeholder until the window is built.
TForm3::TForm3() {
  FormArgs args;
  args.class_name = L"TForm3";
  args.caption = L"Коды сотовых операторов на территории России";
  args.width = 548;
  args.height = 404;
  CreateForm(args);
}
