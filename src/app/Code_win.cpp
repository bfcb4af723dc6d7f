#include "app/Code_win.h"

std::wstring ProgramFolder;

// Placeholder until the main window is built.
TForm1::TForm1() {
  FormArgs args;
  args.class_name = L"TForm1";
  args.caption = L"Телефонные коды";
  args.width = 220;
  args.height = 50;
  CreateForm(args);
}

void TForm1::ReadSettings(std::wstring&, std::wstring&) {}
void TForm1::WriteSettings(const std::wstring&, const std::wstring&) {}
void TForm1::ConnectDatabase() {}
