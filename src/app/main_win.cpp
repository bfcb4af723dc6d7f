#include <windows.h>

#include "app/Code_win.h"
#include "app/forms_win.h"
#include "ui/win/application_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  CodeUnitStartUp();
  ui::Application::Initialize();
  CreateForms();
  Form1->Show();
  int code = ui::Application::Run();
  DestroyForms();
  CodeUnitShutDown();
  ui::Application::Shutdown();
  return code;
}
