/*
 * Builds the main window with its two lookup buttons, connects to the database and routes the
 * window's messages. The constructor makes the window, then the buttons and the timer, and ends in
 * FormCreate, which sets ProgramFolder, connects and puts up the tray icon. ConnectDatabase
 * decides whether the buttons are enabled, so after a failed attempt they stay disabled. OnMessage
 * turns commands, timer ticks and the message of a second start into handler calls and leaves the
 * rest to the base form.
 */
#include "app/Code_win.h"

#include "app/forms_win.h"
#include "app/main_menu_win.h"
#include "app/running_copy_win.h"
#include "db/database_path.h"
#include "settings/program_folder.h"
#include "settings/settings_file_win.h"
#include "ui/About_win.h"
#include "ui/DBconfig_win.h"
#include "ui/Gorod_win.h"
#include "ui/Operator_win.h"
#include "ui/win/application_win.h"
#include "ui/win/message_box_win.h"
#include "win/module_file_name_win.h"
#include "win/text_win.h"
#include "win/wipe_win.h"

std::wstring ProgramFolder;

TForm1::TForm1() {
  FormArgs args;
  args.class_name = app::kMainWindowClass;
  args.caption = L"Телефонные коды";
  args.width = 220;
  args.height = 50;
  args.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  args.menu = app::CreateMainMenu();
  CreateForm(args);

  // The window's components exist before its creation handler runs.
  button_font_ = ui::CreateUiFont(L"MS Sans Serif", ui::HeightForPoints(10));
  // One Args serves both buttons, with only the id changed between the two Create calls. The font
  // belongs to the form, because a window does not own the font it draws with.
  ui::SpeedButton::Args button;
  button.parent = hwnd();
  button.font = button_font_.get();
  button.id = app::kIdSpeedButton2;
  SpeedButton2.Create(button);
  button.id = app::kIdSpeedButton1;
  SpeedButton1.Create(button);
  SetTimer(hwnd(), app::kTimer1, 10, nullptr);

  FormCreate();
}

TForm1::~TForm1() { KillTimer(hwnd(), app::kTimer1); }

void TForm1::FormCreate() {
  // Must come before ConnectDatabase: ReadSettings puts this folder in front of config.ini, and
  // relative to it the database path is resolved.
  ProgramFolder = settings::FolderOfModulePath(win::ModuleFileName());

  ConnectDatabase();

  // The two buttons side by side, filling the client area.
  RECT client;
  GetClientRect(hwnd(), &client);
  int width = client.right - client.left;
  int height = client.bottom - client.top;
  // Each button gets half the width: a client area 214 wide gives the left one 0 to 106 and the
  // right one 107 to 213.
  MoveWindow(SpeedButton1.hwnd(), width / 2, 0, width / 2, height, TRUE);
  SetWindowTextW(SpeedButton1.hwnd(), L"Коды сотовых\r\nоператоров");
  MoveWindow(SpeedButton2.hwnd(), 0, 0, width / 2, height, TRUE);
  SetWindowTextW(SpeedButton2.hwnd(), L"Коды городов");

  SetUpTrayIcon();

  // No maximize box: the window keeps its size.
  LONG_PTR style = GetWindowLongPtrW(hwnd(), GWL_STYLE);
  SetWindowLongPtrW(hwnd(), GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_MAXIMIZEBOX));
  // Windows caches the frame, so the changed style shows only after SWP_FRAMECHANGED; the other
  // flags keep place, size, order and activation.
  SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TForm1::ReadSettings(std::wstring& path, std::wstring& password) {
  settings::ReadSettingsFile(ProgramFolder + L"config.ini", path, password);
}

bool TForm1::WriteSettings(const std::wstring& path, const std::wstring& password) {
  if (settings::WriteSettingsFile(ProgramFolder + L"config.ini", path, password)) return true;
  ui::ShowProgramMessage(L"Не удалось сохранить настройки", L"Ошибка");
  return false;
}

void TForm1::ConnectDatabase() {
  std::wstring path;
  std::wstring password;
  ReadSettings(path, password);
  // Disabled before the attempt, so a failed reconnection does not leave the buttons enabled from
  // an earlier success.
  SpeedButton1.SetEnabled(false);
  SpeedButton2.SetEnabled(false);
  std::string resolved = db::ResolveDatabasePath(win::FromWide(path), win::FromWide(ProgramFolder));
  ui::Application::set_database_path(resolved);
  std::string utf8_password = win::FromWide(password);
  win::Wipe(password);
  bool connected = false;
  try {
    // The old connection is closed before the new string is set, so this method can run again
    // after the settings change.
    ADOConnection1.Close();
    std::string text = db::ComposeConnectionString(resolved, utf8_password);
    ADOConnection1.set_connection_string(text);
    win::Wipe(text);
    ADOConnection1.Open();
    connected = true;
  } catch (...) {
    // Every failure gets the one message below; the engine's text is not shown.
  }
  // Outside the try block, so the password copy is wiped whether or not the connection opened.
  win::Wipe(utf8_password);
  if (connected) {
    SpeedButton1.SetEnabled(true);
    SpeedButton2.SetEnabled(true);
  } else {
    ui::ShowProgramMessage(L"Не распознаваемый формат базы данных", L"Ошибка");
  }
}

void TForm1::SpeedButton1Click() { Form3->Show(); }
void TForm1::SpeedButton2Click() { Form2->Show(); }
void TForm1::N1Click() { Form5->Show(); }
void TForm1::N2Click() { Form4->Show(); }

// Polls the notification-area icon.
void TForm1::Timer1Timer() {
  if (MainTrayIcon == nullptr || !MainTrayIcon->LeftDblClick) return;
  // Cleared before the click, so one double click toggles the window once and not again at the
  // next tick.
  MainTrayIcon->LeftDblClick = false;
  N3.Click();
}

// Posts the quit message with code 0 and does not destroy the window; wWinMain calls DestroyForms
// once the loop has ended.
void TForm1::OnClose() { PostQuitMessage(0); }

LRESULT TForm1::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case app::kCmdN1:
          N1Click();
          return 0;
        case app::kCmdN2:
          N2Click();
          return 0;
        case app::kIdSpeedButton1:
          SpeedButton1Click();
          return 0;
        case app::kIdSpeedButton2:
          SpeedButton2Click();
          return 0;
      }
      break;
    case WM_SYSCOMMAND:
      // A handled minimize must not reach the base form, or the default processing would minimize
      // the window that was just hidden.
      if (HandleSysCommand(wp)) return 0;
      break;
    case app::kMsgShowMainWindow:
      // Another start of the program: this copy's main window, however it was left.
      Show();
      return 0;
    case WM_TIMER:
      if (wp == app::kTimer1) {
        Timer1Timer();
        return 0;
      }
      break;
  }
  return Form::OnMessage(msg, wp, lp);
}
