// The database settings window: the database file and its password, saved and used for
// an immediate reconnection.
#pragma once

#include <windows.h>

#include <string>

#include "ui/database_settings.h"
#include "ui/win/form_win.h"
#include "ui/win/speed_button_win.h"
#include "win/unique_handle_win.h"

class TForm5 : public ui::Form {
  // Declared first, so it outlives the button that draws it.
  win::UniqueHbitmap browse_picture_;

 public:
  // Control ids, for the tests that drive the window.
  static constexpr int kIdSpeedButton1 = 301;  // "Применить"
  static constexpr int kIdSpeedButton2 = 302;  // browse

  // Reads and saves through `settings`, which must outlive the window.
  explicit TForm5(ui::DatabaseSettings& settings);

  HWND Label1 = nullptr;         // "Путь к файлу"
  HWND Edit1 = nullptr;          // database path
  ui::SpeedButton SpeedButton2;  // browse
  HWND Label2 = nullptr;         // "Пароль"
  HWND Edit2 = nullptr;          // database password, masked
  ui::SpeedButton SpeedButton1;  // "Применить"

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnShow() override { FormShow(); }

 private:
  void FormShow();
  void SpeedButton2Click();
  void SpeedButton1Click();

  ui::DatabaseSettings& settings_;
  // The file picked last in the browse dialog, offered again on the next browse.
  std::wstring OpenDialog1FileName;
};
