#include "ui/Operator_win.h"

#include "app/Code_win.h"
#include "app/forms_win.h"
#include "lookup/operator_search.h"
#include "lookup/pasted_number.h"
#include "ui/lookup_form_win.h"
#include "ui/win/controls_win.h"
#include "ui/win/key_up_win.h"
#include "ui/win/message_box_win.h"
#include "ui/win/short_date_win.h"
#include "win/text_win.h"
#include "ui/win/tooltips_win.h"

TForm3::TForm3() {
  FormArgs args;
  args.class_name = L"TForm3";
  args.caption = L"Коды сотовых операторов на территории России";
  args.width = ui::kLookupFormWidth;
  args.height = ui::kLookupFormHeight;
  args.client_size = false;
  args.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  CreateForm(args);

  // Creation order is the tab order: the grid, MaskEdit1, MaskEdit2, Edit3, Edit2.
  lookup::SetUpOperatorQuery(ADOQuery1, &ui::ShortDate);
  DataSource1 = std::make_unique<ui::QueryGridSource>(ADOQuery1);
  DBGrid1.Create({hwnd(), 0, font()});
  DBGrid1.SetSource(DataSource1.get());
  MaskEdit1.Create({hwnd(), 88, 8, 65, 21, 0, font(), 3});
  MaskEdit2.Create({hwnd(), 304, 8, 136, 21, 0, font(), 7});
  Edit3 = ui::CreateSearchEdit(hwnd(), 88, 40, 137, 21, font());
  Edit2 = ui::CreateSearchEdit(hwnd(), 304, 40, 137, 21, font());
  SendMessageW(Edit3, EM_LIMITTEXT, 50, 0);
  SendMessageW(Edit2, EM_LIMITTEXT, 50, 0);
  auto paste = [this](const std::wstring& text) { return PasteWholeNumber(text); };
  MaskEdit1.on_paste = paste;
  MaskEdit2.on_paste = paste;

  label_font_ = ui::CreateUiFont(L"MS Sans Serif", -13);
  Label4 = ui::CreateLabel(hwnd(), L"DEF код", 16, 8, 53, 16, label_font_.get());
  Label5 = ui::CreateLabel(hwnd(), L"Номер", 240, 8, 43, 16, label_font_.get());
  Label3 = ui::CreateLabel(hwnd(), L"Оператор", 16, 40, 65, 16, label_font_.get());
  Label2 = ui::CreateLabel(hwnd(), L"Регион", 240, 40, 47, 16, label_font_.get());
  FormCreate();
  FormResize();
}

void TForm3::FormCreate() {
  tooltips_ = ui::CreateTooltips(hwnd());
  const std::wstring hint =
      L"Введите первые три цифры номера\r\nНапример:+79991234567 DEF код-999";
  ui::AddTooltip(tooltips_, MaskEdit1.hwnd(), hint);
  ui::AddTooltip(tooltips_, MaskEdit2.hwnd(), hint);
}

void TForm3::OnShow() { DBGrid1.ResumeFetching(); }

void TForm3::PlaceGrid() { ui::PlaceLookupGrid(hwnd(), DBGrid1.hwnd()); }

void TForm3::FormResize() {
  if (DBGrid1.hwnd() != nullptr) PlaceGrid();
}

bool TForm3::PasteWholeNumber(const std::wstring& text) {
  auto number = lookup::ParseMobileNumber(win::FromWide(text));
  if (!number) return false;
  MaskEdit1.SetValue(number->def);
  MaskEdit2.SetValue(number->number);
  return true;
}

void TForm3::SearchOperators() {
  lookup::OperatorCriteria criteria;
  criteria.def = MaskEdit1.Value();
  criteria.number = MaskEdit2.Value();
  criteria.operator_name = win::FromWide(ui::WindowText(Edit3));
  criteria.region = win::FromWide(ui::WindowText(Edit2));
  ADOQuery1.set_connection(&Form1->ADOConnection1);
  std::optional<lookup::InputError> error;
  try {
    // The first screenful at once; the grid reads the rest as it shows them.
    error = lookup::ComposeOperatorSearch(ADOQuery1, criteria);
    if (!error) ADOQuery1.OpenFirst(DBGrid1.visible_rows());
  } catch (...) {
    DBGrid1.DataChanged();  // empty before the error report shows
    throw;
  }
  DBGrid1.DataChanged();
  if (error) ui::ShowProgramMessage(win::ToWide(error->text).c_str(), win::ToWide(error->caption).c_str());
}

void TForm3::MaskEdit1KeyUp(WPARAM key) {
  if (key == VK_RETURN) SearchOperators();
}
void TForm3::MaskEdit2KeyUp(WPARAM key) {
  if (key == VK_RETURN) SearchOperators();
}
void TForm3::Edit3KeyUp(WPARAM key) {
  if (key == VK_RETURN) SearchOperators();
}
void TForm3::Edit2KeyUp(WPARAM key) {
  if (key == VK_RETURN) SearchOperators();
}

LRESULT TForm3::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case ui::kMsgChildKeyUp: {
      HWND control = reinterpret_cast<HWND>(lp);
      if (wp == VK_RETURN) DBGrid1.StartTiming();
      if (control == MaskEdit1.hwnd()) MaskEdit1KeyUp(wp);
      if (control == MaskEdit2.hwnd()) MaskEdit2KeyUp(wp);
      if (control == Edit3) Edit3KeyUp(wp);
      if (control == Edit2) Edit2KeyUp(wp);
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
