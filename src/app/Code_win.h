// The main window: two lookup buttons and a menu bar; owner of the database connection.
#pragma once

#include <string>

#include "app/command_ids.h"
#include "db/connection.h"
#include "tray/TrayUnit_win.h"
#include "ui/database_settings.h"
#include "ui/win/form_win.h"
#include "ui/win/popup_menu_win.h"
#include "ui/win/speed_button_win.h"

// The executable's folder with its trailing backslash.
extern std::wstring ProgramFolder;

// The program's notification-area icon, from CodeUnitStartUp to CodeUnitShutDown.
extern TTray* MainTrayIcon;

// Before the application object and any window: registers the tray's callback message and
// creates the icon manager and MainTrayIcon, its icon not shown yet.
void CodeUnitStartUp();
// After the windows are gone: frees MainTrayIcon (removing its icon), then the manager.
void CodeUnitShutDown();

class TForm1 : public ui::Form, public ui::DatabaseSettings {
 public:
  TForm1();
  ~TForm1() override;

  // The two settings, from config.ini beside the executable. Failures are silent: what
  // could not be read stays empty.
  void ReadSettings(std::wstring& path, std::wstring& password) override;
  // Saves the two settings to config.ini. When they cannot be saved, the old file stays
  // as it was and the program's message "Не удалось сохранить настройки" is shown before
  // this returns false.
  bool WriteSettings(const std::wstring& path, const std::wstring& password) override;
  // Reads the settings, opens the database and enables the lookup buttons on success;
  // shows the program's connection message on failure.
  void ConnectDatabase() override;
  std::wstring program_folder() const override { return ProgramFolder; }

  db::Connection ADOConnection1;
  ui::SpeedButton SpeedButton1;  // mobile operator codes
  ui::SpeedButton SpeedButton2;  // city codes

  // The icon's menu; each item toggles its window, N7 ends the program.
  ui::PopupMenu PopupMenu1;
  ui::MenuItem& N3 = PopupMenu1.Add(L"Главное окно", [this] { N3Click(); });
  ui::MenuItem& N5 = PopupMenu1.Add(L"Коды городов", [this] { N5Click(); });
  ui::MenuItem& N6 = PopupMenu1.Add(L"Коды сот.операторов", [this] { N6Click(); });
  ui::MenuItem& N4 = PopupMenu1.Add(L"О программе", [this] { N4Click(); });
  ui::MenuItem& N7 = PopupMenu1.Add(L"Выход", [this] { N7Click(); });

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  // The close box ends the program.
  void OnClose() override;

 private:
  void FormCreate();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void N1Click();
  void N2Click();
  void Timer1Timer();

  // The icon's tooltip, picture and menu, and the icon shown.
  void SetUpTrayIcon();
  void N3Click();
  void N5Click();
  void N6Click();
  void N4Click();
  void N7Click();
  // A minimize hides the window instead. True if the command was handled.
  bool HandleSysCommand(WPARAM command);

  win::UniqueHfont button_font_;
};
