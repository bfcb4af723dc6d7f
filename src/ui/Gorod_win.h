// The city codes window: four prefix fields over Table1 and the grid of matching rows.
#pragma once

#include <memory>

#include "db/query.h"
#include "ui/query_grid_win.h"
#include "ui/win/data_grid_win.h"
#include "ui/win/form_win.h"
#include "win/unique_handle_win.h"

class TForm2 : public ui::Form {
 public:
  TForm2();

  // Runs the four-field search over the main window's connection and shows its rows.
  void SearchCities();
  // The grid under the two rows of fields, full width, leaving a band below.
  void PlaceGrid();

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnShow() override;

 private:
  void FormResize();
  void Edit1KeyUp(WPARAM key);
  void Edit2KeyUp(WPARAM key);
  void Edit3KeyUp(WPARAM key);
  void Edit4KeyUp(WPARAM key);

  win::UniqueHfont label_font_;
  HWND Label1 = nullptr, Label2 = nullptr, Label3 = nullptr, Label4 = nullptr;
  HWND Edit1 = nullptr, Edit2 = nullptr, Edit3 = nullptr, Edit4 = nullptr;
  HWND tooltips_ = nullptr;
  // Declared in this order so the grid goes first and the query last.
  db::Query ADOQuery1;
  std::unique_ptr<ui::QueryGridSource> DataSource1;
  ui::DataGrid DBGrid1;
};
