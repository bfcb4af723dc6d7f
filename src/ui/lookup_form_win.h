// What the two lookup windows share: a resizable frame with two rows of search fields, a
// query over the program's connection and the grid of its rows under the fields. Enter
// released in any search field reaches the window's one key-up handler.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/query.h"
#include "ui/query_grid_win.h"
#include "ui/win/data_grid_win.h"
#include "ui/win/form_win.h"
#include "win/unique_handle_win.h"

namespace ui {

class LookupForm : public Form {
 public:
  // The grid under the two rows of fields, full width, leaving a band below.
  void PlaceGrid();

 protected:
  // The frame, hidden: 548 x 404 at 96 dpi (outer size). Searches run over `connection`,
  // which must outlive the form.
  LookupForm(const wchar_t* class_name, const std::wstring& caption, db::Connection& connection);

  // Binds the grid to ADOQuery1, whose field objects must be set up by then. The grid is
  // the first control in the tab order, the fields follow in the order they are made.
  void CreateGrid();
  // A flat single-line edit (a thin border, no sunken edge) that is a search field. At 96 dpi.
  HWND CreateSearchEdit(int left, int top, int width, int height);
  // A label in the lookup windows' 10-point "MS Sans Serif". At 96 dpi.
  HWND CreateLabel(const std::wstring& text, int left, int top, int width, int height);
  // Makes `field`, which tells its parent of key releases (kMsgChildKeyUp), a search field.
  void AddSearchField(HWND field);
  void AddHint(HWND control, const std::wstring& text);

  // Runs `compose`, which gives ADOQuery1 its text and says whether there is anything to open,
  // opens the first screenful of rows and shows them. The grid is emptied before an
  // exception goes on, so that it does not show rows of an older search behind the report.
  void ShowSearch(const std::function<bool()>& compose);

  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnShow() override;

  // The one handler of every search field's key releases, with the virtual-key code.
  std::function<void(WPARAM key)> on_field_key_up;

  db::Query ADOQuery1;

 private:
  bool IsSearchField(HWND control) const;
  // How far a label goes down from its place scaled from 96 dpi, so that its text stays level
  // with the field's beside it.
  int LabelShift();

  db::Connection& connection_;
  win::UniqueHfont label_font_;
  std::optional<int> label_shift_;
  HWND tooltips_ = nullptr;
  std::vector<HWND> search_fields_;
  // Declared after the query, so that the grid goes first and the query last.
  std::unique_ptr<QueryGridSource> DataSource1;
  DataGrid DBGrid1;
};

}  // namespace ui
