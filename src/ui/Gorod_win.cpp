#include "ui/Gorod_win.h"

#include "app/Code_win.h"
#include "app/forms_win.h"
#include "lookup/city_search.h"
#include "ui/lookup_form_win.h"
#include "ui/win/controls_win.h"
#include "ui/win/key_up_win.h"
#include "win/text_win.h"
#include "ui/win/tooltips_win.h"

TForm2::TForm2() {
  FormArgs args;
  args.class_name = L"TForm2";
  args.caption = L"Коды городов";
  args.width = ui::kLookupFormWidth;
  args.height = ui::kLookupFormHeight;
  args.client_size = false;
  args.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  CreateForm(args);

  // Creation order is the tab order: the grid, then Edit3, Edit1, Edit4, Edit2.
  lookup::SetUpCityQuery(ADOQuery1);
  DataSource1 = std::make_unique<ui::QueryGridSource>(ADOQuery1);
  DBGrid1.Create({hwnd(), 0, font()});
  DBGrid1.SetSource(DataSource1.get());
  Edit3 = ui::CreateSearchEdit(hwnd(), 64, 8, 185, 21, font());
  Edit1 = ui::CreateSearchEdit(hwnd(), 64, 40, 185, 21, font());
  Edit4 = ui::CreateSearchEdit(hwnd(), 344, 8, 185, 21, font());
  Edit2 = ui::CreateSearchEdit(hwnd(), 344, 40, 185, 21, font());

  label_font_ = ui::CreateUiFont(L"MS Sans Serif", -13);
  Label4 = ui::CreateLabel(hwnd(), L"Страна", 8, 8, 48, 16, label_font_.get());
  Label3 = ui::CreateLabel(hwnd(), L"Код страны", 264, 8, 74, 16, label_font_.get());
  Label2 = ui::CreateLabel(hwnd(), L"Город", 8, 40, 39, 16, label_font_.get());
  Label1 = ui::CreateLabel(hwnd(), L"Код города", 264, 40, 73, 16, label_font_.get());

  tooltips_ = ui::CreateTooltips(hwnd());
  ui::AddTooltip(tooltips_, Edit1, L"Введите название города");
  ui::AddTooltip(tooltips_, Edit2, L"Введите код города");
  FormResize();
}

void TForm2::OnShow() { DBGrid1.ResumeFetching(); }

void TForm2::PlaceGrid() { ui::PlaceLookupGrid(hwnd(), DBGrid1.hwnd()); }

void TForm2::FormResize() {
  if (DBGrid1.hwnd() != nullptr) PlaceGrid();
}

void TForm2::SearchCities() {
  lookup::CityCriteria criteria;
  criteria.country = win::FromWide(ui::WindowText(Edit3));
  criteria.city = win::FromWide(ui::WindowText(Edit1));
  criteria.city_code = win::FromWide(ui::WindowText(Edit2));
  criteria.country_code = win::FromWide(ui::WindowText(Edit4));
  ADOQuery1.set_connection(&Form1->ADOConnection1);
  try {
    // The first screenful at once; the grid reads the rest as it shows them.
    lookup::ComposeCitySearch(ADOQuery1, criteria);
    ADOQuery1.OpenFirst(DBGrid1.visible_rows());
  } catch (...) {
    DBGrid1.DataChanged();  // empty before the error report shows
    throw;
  }
  DBGrid1.DataChanged();
}

void TForm2::Edit1KeyUp(WPARAM key) {
  if (key == VK_RETURN) SearchCities();
}
void TForm2::Edit2KeyUp(WPARAM key) {
  if (key == VK_RETURN) SearchCities();
}
void TForm2::Edit3KeyUp(WPARAM key) {
  if (key == VK_RETURN) SearchCities();
}
void TForm2::Edit4KeyUp(WPARAM key) {
  if (key == VK_RETURN) SearchCities();
}

LRESULT TForm2::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case ui::kMsgChildKeyUp: {
      HWND control = reinterpret_cast<HWND>(lp);
      if (wp == VK_RETURN) DBGrid1.StartTiming();
      if (control == Edit1) Edit1KeyUp(wp);
      if (control == Edit2) Edit2KeyUp(wp);
      if (control == Edit3) Edit3KeyUp(wp);
      if (control == Edit4) Edit4KeyUp(wp);
      return 0;
    }
    case WM_SIZE:
      FormResize();
      break;
    case WM_ACTIVATE: {
      LRESULT result = Form::OnMessage(msg, wp, lp);
      if (LOWORD(wp) != WA_INACTIVE) ui::FocusFirstIfOutside(hwnd(), DBGrid1.list_view());
      return result;
    }
  }
  return Form::OnMessage(msg, wp, lp);
}
