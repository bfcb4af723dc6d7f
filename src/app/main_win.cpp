#include <windows.h>

#include <exception>

#include "app/Code_win.h"
#include "app/forms_win.h"
#include "ui/win/application_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int code = 1;
  try {
    CodeUnitStartUp();
    ui::Application::Initialize();
    CreateForms();
    Form1->Show();
    code = ui::Application::Run();
  } catch (const std::exception& e) {
    // Start-up itself failed (no window could be made): report and end.
    ui::Application::ShowException(e);
  }
  DestroyForms();
  CodeUnitShutDown();
  ui::Application::Shutdown();
  return code;
}
