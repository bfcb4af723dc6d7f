// The city codes window: four prefix fields over Table1 and the grid of matching rows.
#pragma once

#include "db/connection.h"
#include "ui/lookup_form_win.h"

class TForm2 : public ui::LookupForm {
 public:
  // Searches run over `connection`, which must outlive the window.
  explicit TForm2(db::Connection& connection);

  // Runs the four-field search and shows its rows.
  void SearchCities();

 private:
  // The key-up handler of all four fields.
  void Edit1KeyUp(WPARAM key);

  HWND Label1 = nullptr, Label2 = nullptr, Label3 = nullptr, Label4 = nullptr;
  HWND Edit1 = nullptr, Edit2 = nullptr, Edit3 = nullptr, Edit4 = nullptr;
};
