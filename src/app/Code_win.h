// The main window: two lookup buttons and a menu bar; owner of the database connection.
#pragma once

#include <string>

#include "app/command_ids.h"
#include "db/connection.h"
#include "ui/win/form_win.h"
#include "ui/win/speed_button_win.h"

// The executable's folder with its trailing backslash.
extern std::wstring ProgramFolder;

class TForm1 : public ui::Form {
 public:
  TForm1();
  ~TForm1() override;

  // The two settings, from config.ini beside the executable. Failures are silent: what
  // could not be read stays empty.
  void ReadSettings(std::wstring& path, std::wstring& password);
  // Saves the two settings to config.ini. When they cannot be saved, the old file stays
  // as it was and the program's message "Не удалось сохранить настройки" is shown before
  // this returns false.
  bool WriteSettings(const std::wstring& path, const std::wstring& password);
  // Reads the settings, opens the database and enables the lookup buttons on success;
  // shows the program's connection message on failure.
  void ConnectDatabase();

  db::Connection ADOConnection1;
  ui::SpeedButton SpeedButton1;  // mobile operator codes
  ui::SpeedButton SpeedButton2;  // city codes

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

  ui::UniqueHfont button_font_;
};
