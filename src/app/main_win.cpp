/*
 * Runs the program as a single copy: a later start only wakes the first one, and the first ends
 * through the same clean-up whether it ran or failed.
 */
#include <windows.h>

#include <exception>

#include "app/Code_win.h"
#include "app/forms_win.h"
#include "app/running_copy_win.h"
#include "ui/win/application_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  app::RunningCopy copy;
  if (!copy.first()) {
    copy.BringFirstForward();
    return 0;
  }
  // Stays 1 when start-up throws before Run returns.
  int code = 1;
  try {
    CodeUnitStartUp();
    ui::Application::Initialize();
    CreateForms();
    copy.Announce(Form1->hwnd());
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
