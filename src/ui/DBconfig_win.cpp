#include "ui/DBconfig_win.h"

// Placeholder until the window is built.
TForm5::TForm5() {
  FormArgs args;
  args.class_name = L"TForm5";
  args.caption = L"Свойства БД";
  args.width = 277;
  args.height = 130;
  CreateForm(args);
}
