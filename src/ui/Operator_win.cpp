#include "ui/Operator_win.h"

#include <optional>

#include "lookup/operator_search.h"
#include "lookup/pasted_number.h"
#include "ui/win/controls_win.h"
#include "ui/win/message_box_win.h"
#include "ui/win/short_date_win.h"
#include "win/text_win.h"

TForm3::TForm3(db::Connection& connection)
    : LookupForm(L"TForm3", L"Коды сотовых операторов на территории России", connection) {
  // Creation order is the tab order: the grid, MaskEdit1, MaskEdit2, Edit3, Edit2.
  lookup::SetUpOperatorQuery(ADOQuery1, &ui::ShortDate);
  CreateGrid();
  MaskEdit1.Create({hwnd(), 88, 8, 65, 21, 0, font()});
  MaskEdit2.Create({hwnd(), 304, 8, 136, 21, 0, font()});
  AddSearchField(MaskEdit1.hwnd());
  AddSearchField(MaskEdit2.hwnd());
  Edit3 = CreateSearchEdit(88, 40, 137, 21);
  Edit2 = CreateSearchEdit(304, 40, 137, 21);
  SendMessageW(Edit3, EM_LIMITTEXT, 50, 0);
  SendMessageW(Edit2, EM_LIMITTEXT, 50, 0);
  on_field_key_up = [this](WPARAM key) { MaskEdit1KeyUp(key); };
  auto paste = [this](const std::wstring& text) { return PasteWholeNumber(text); };
  MaskEdit1.on_paste = paste;
  MaskEdit2.on_paste = paste;

  Label4 = CreateLabel(L"DEF код", 16, 8, 53, 16);
  Label5 = CreateLabel(L"Номер", 240, 8, 43, 16);
  Label3 = CreateLabel(L"Оператор", 16, 40, 65, 16);
  Label2 = CreateLabel(L"Регион", 240, 40, 47, 16);
  FormCreate();
}

void TForm3::FormCreate() {
  const std::wstring hint = L"Введите первые три цифры номера\r\nНапример:+79991234567 DEF код-999";
  AddHint(MaskEdit1.hwnd(), hint);
  AddHint(MaskEdit2.hwnd(), hint);
}

bool TForm3::PasteWholeNumber(const std::wstring& text) {
  const lookup::PastedNumber pasted = lookup::ReadPastedNumber(win::FromWide(text));
  if (pasted.kind == lookup::PastedNumber::Kind::kForeign) {
    ui::ShowProgramMessage(win::ToWide(pasted.message).c_str(), win::ToWide(lookup::kInputErrorCaption).c_str());
    return true;  // nothing typed: its digits would make a wrong DEF code
  }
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
  std::optional<lookup::InputError> error;
  ShowSearch([&] {
    error = lookup::ComposeOperatorSearch(ADOQuery1, criteria);
    return !error;
  });
  if (error) {
    ui::ShowProgramMessage(win::ToWide(error->text).c_str(), win::ToWide(error->caption).c_str());
  }
}

void TForm3::MaskEdit1KeyUp(WPARAM key) {
  if (key == VK_RETURN) SearchOperators();
}
