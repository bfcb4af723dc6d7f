#include "ui/lookup_form_win.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/win/controls_win.h"
#include "ui/win/key_up_win.h"
#include "ui/win/tooltips_win.h"
#include "win/gdi_scopes_win.h"

namespace ui {
namespace {

int Ascent(HDC dc, HFONT font) {
  win::SelectedObject selected(dc, font);
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  return metrics.tmAscent;
}

// The same font at its size at 96 dpi.
win::UniqueHfont AtDesignSize(HFONT font) {
  LOGFONTW design = {};
  GetObjectW(font, sizeof design, &design);
  design.lfHeight = MulDiv(design.lfHeight, 96, ScreenDpi());
  design.lfWidth = MulDiv(design.lfWidth, 96, ScreenDpi());
  return win::UniqueHfont(CreateFontIndirectW(&design));
}

}  // namespace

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
  // The labels only borrow this font, as WM_SETFONT passes no ownership, so the form keeps it.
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
  HWND label = CreateChild(hwnd(), args);
  if (int shift = LabelShift(); shift != 0) {
    SetWindowPos(label, nullptr, Scale(left), Scale(top) + shift, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return label;
}

int LookupForm::LabelShift() {
  if (label_shift_) return *label_shift_;
  // A field draws its text a few pixels below its top, which do not grow with the dpi while
  // the fonts do: where the text of a field with a digit in it starts.
  ChildArgs args;
  args.class_name = WC_EDITW;
  args.text = L"0";
  args.style = WS_BORDER | ES_AUTOHSCROLL;
  args.width = 100;
  args.height = 21;
  args.font = font();
  HWND field = CreateChild(hwnd(), args);
  const LRESULT position = SendMessageW(field, EM_POSFROMCHAR, 0, 0);
  RECT outer = {};
  GetWindowRect(field, &outer);
  POINT client = {0, 0};
  ClientToScreen(field, &client);
  const int text_top =
      static_cast<int>(client.y - outer.top) + static_cast<short>(HIWORD(position));
  DestroyWindow(field);

  // The label's baseline keeps to the field's as it does at 96 dpi, where the two sit level.
  win::WindowDc dc(hwnd());
  win::UniqueHfont field_96 = AtDesignSize(font());
  win::UniqueHfont label_96 = AtDesignSize(label_font_.get());
  const int now = text_top + Ascent(dc.dc(), font()) - Ascent(dc.dc(), label_font_.get());
  const int at_96 = text_top + Ascent(dc.dc(), field_96.get()) - Ascent(dc.dc(), label_96.get());
  label_shift_ = now - MulDiv(at_96, ScreenDpi(), 96);
  return *label_shift_;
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
  // WM_SIZE may come before CreateGrid has run.
  if (DBGrid1.hwnd() == nullptr) return;
  RECT client = {};
  GetClientRect(hwnd(), &client);
  // At 96 dpi a client area 364 high gives a grid from 70 to 354, with 10 left below; under 80 the
  // height stays 0.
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

// The grid stops its fetch timer when a tick finds it hidden; a search cut short that way goes on
// from here.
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
