// The application object: COM for the user-interface thread, the hidden owner window that
// carries the program's single taskbar entry, the message loop and the default error report.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace ui {

class Form;

class Application {
 public:
  // Initialises COM (single-threaded apartment) and common controls, and creates the
  // owner window, titled with the executable's name.
  static void Initialize();
  // Runs the message loop until PostQuitMessage.
  static int Run();
  static void Shutdown();

  // The default error report: a message box with the exception's text in Russian, naming
  // the database file (lookup::ErrorText); the program carries on.
  static void ShowException(const std::exception& e);
  // The database file the program uses, as the error report names it.
  static void set_database_path(std::string path);
  // Runs an entry point of the program's code that Windows calls outside a window
  // procedure (a timer or hook callback): an exception escaping it goes to the default
  // error report. Window procedures are guarded already.
  static void RunGuarded(const std::function<void()>& handler);

  // Owner of every form, so forms have no taskbar entries of their own.
  static HWND owner_window();
  // Shows the taskbar entry while at least one form is visible, hides it otherwise.
  static void UpdateTaskbarEntry();

  static void RegisterForm(Form* form);
  static void UnregisterForm(Form* form);
};

}  // namespace ui
