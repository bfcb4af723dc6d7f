#include "ui/lookup_form_win.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/win/controls_win.h"
#include "ui/win/key_up_win.h"
#include "ui/win/tooltips_win.h"

namespace ui {

LookupForm::LookupForm(const wchar_t* class_name, const std::wstring& caption,
                       db::Connection& connection)
    : connection_(connection) {
  FormArgs args;
  args.class_name = class_name;
  args.caption = caption;
  args.width = 548;
  args.height = 404;
  args.client_size = false;
  args.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  CreateForm(args);
  label_font_ = CreateUiFont(L"MS Sans Serif", HeightForPoints(10));
}

void LookupForm::CreateGrid() {
  DataSource1 = std::make_unique<QueryGridSource>(ADOQuery1);
  DBGrid1.Create({hwnd(), 0, font()});
  DBGrid1.SetSource(DataSource1.get());
  PlaceGrid();
}

HWND LookupForm::CreateSearchEdit(int left, int top, int width, int height) {
  ChildArgs args;
  args.class_name = WC_EDITW;
  args.style = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
  args.left = left;
  args.top = top;
  args.width = width;
  args.height = height;
  args.font = font();
  HWND edit = CreateChild(hwnd(), args);
  ForwardKeyUps(edit);
  AddSearchField(edit);
  return edit;
}

HWND LookupForm::CreateLabel(const std::wstring& text, int left, int top, int width, int height) {
  ChildArgs args;
  args.class_name = WC_STATICW;
  args.text = text;
  args.style = SS_LEFT;
  args.left = left;
  args.top = top;
  args.width = width;
  args.height = height;
  args.font = label_font_.get();
  return CreateChild(hwnd(), args);
}

void LookupForm::AddSearchField(HWND field) { search_fields_.push_back(field); }

bool LookupForm::IsSearchField(HWND control) const {
  return std::find(search_fields_.begin(), search_fields_.end(), control) != search_fields_.end();
}

void LookupForm::AddHint(HWND control, const std::wstring& text) {
  if (tooltips_ == nullptr) tooltips_ = CreateTooltips(hwnd());
  AddTooltip(tooltips_, control, text);
}

void LookupForm::PlaceGrid() {
  if (DBGrid1.hwnd() == nullptr) return;
  RECT client = {};
  GetClientRect(hwnd(), &client);
  int height = std::max(0, static_cast<int>(client.bottom) - Scale(80));
  MoveWindow(DBGrid1.hwnd(), 0, Scale(70), client.right, height, TRUE);
}

void LookupForm::ShowSearch(const std::function<bool()>& compose) {
  ADOQuery1.set_connection(&connection_);
  ADOQuery1.CloseKeepingRows();  // freed once the new rows are on screen
  // Said only of a search that ran: a stop or an error has a message box of its own.
  bool opened = false;
  try {
    // The first screenful at once; the grid reads the rest as it shows them.
    if (compose()) {
      DataSource1->OpenFirst(DBGrid1.visible_rows());
      opened = true;
    }
  } catch (...) {
    DBGrid1.SetEmptyText(L"");
    DBGrid1.DataChanged();
    ADOQuery1.FreeClosedRows();
    throw;
  }
  DBGrid1.SetEmptyText(opened ? L"Ничего не найдено" : L"");
  DBGrid1.DataChanged();
  ADOQuery1.FreeClosedRows();
}

void LookupForm::OnShow() { DBGrid1.ResumeFetching(); }

LRESULT LookupForm::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kMsgChildKeyUp:
      if (IsSearchField(reinterpret_cast<HWND>(lp))) {
        if (on_field_key_up) on_field_key_up(wp);
      }
      return 0;
    case WM_SIZE:
      PlaceGrid();
      break;
    case WM_ACTIVATE: {
      LRESULT result = Form::OnMessage(msg, wp, lp);
      if (LOWORD(wp) != WA_INACTIVE) FocusFirstIfOutside(DBGrid1.list_view());
      return result;
    }
  }
  return Form::OnMessage(msg, wp, lp);
}

}  // namespace ui
