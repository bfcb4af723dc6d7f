// The main window: two lookup buttons and a menu bar; owner of the database connection.
#pragma once

#include <string>

#include "db/connection.h"
#include "ui/win/form_win.h"

// The executable's folder with its trailing backslash.
extern std::wstring ProgramFolder;

class TForm1 : public ui::Form {
 public:
  TForm1();

  // The two settings, from and to config.ini beside the executable.
  void ReadSettings(std::wstring& path, std::wstring& password);
  void WriteSettings(const std::wstring& path, const std::wstring& password);
  // Reads the settings, opens the database and enables the lookup buttons on success.
  void ConnectDatabase();

  db::Connection ADOConnection1;
};
