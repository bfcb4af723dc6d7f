// The mobile operator codes window: DEF code and number fields, operator and region prefixes
// over Table2, and the grid of matching number ranges.
#pragma once

#include <memory>

#include "db/query.h"
#include "ui/query_grid_win.h"
#include "ui/win/data_grid_win.h"
#include "ui/win/form_win.h"
#include "ui/win/mask_edit_win.h"
#include "win/unique_handle_win.h"

class TForm3 : public ui::Form {
 public:
  TForm3();

  // Runs the search the filled number fields call for over the main window's connection;
  // a number that does not convert is reported instead, leaving the grid empty.
  void SearchOperators();
  void PlaceGrid();

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnShow() override;

 private:
  void FormCreate();
  void FormResize();
  void MaskEdit1KeyUp(WPARAM key);
  void MaskEdit2KeyUp(WPARAM key);
  void Edit3KeyUp(WPARAM key);
  void Edit2KeyUp(WPARAM key);
  // A whole number pasted into either field fills both.
  bool PasteWholeNumber(const std::wstring& text);

  win::UniqueHfont label_font_;
  HWND Label2 = nullptr, Label3 = nullptr, Label4 = nullptr, Label5 = nullptr;
  ui::MaskEdit MaskEdit1{3};
  ui::MaskEdit MaskEdit2{7};
  HWND Edit3 = nullptr, Edit2 = nullptr;
  HWND tooltips_ = nullptr;
  db::Query ADOQuery1;
  std::unique_ptr<ui::QueryGridSource> DataSource1;
  ui::DataGrid DBGrid1;
};
