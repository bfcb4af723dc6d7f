#include "ui/About_win.h"

// Placeholder until the window is built.
TForm4::TForm4() {
  FormArgs args;
  args.class_name = L"TForm4";
  args.caption = L"О программе";
  args.width = 290;
  args.height = 170;
  CreateForm(args);
}
