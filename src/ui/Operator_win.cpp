#include "ui/Operator_win.h"

#include <optional>
#include <utility>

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
  MaskEdit1.on_digit = [this](char digit, std::size_t start, std::size_t end) {
    return TypeDigit(ui::NumberField::kDef, digit, start, end);
  };
  MaskEdit2.on_digit = [this](char digit, std::size_t start, std::size_t end) {
    return TypeDigit(ui::NumberField::kNumber, digit, start, end);
  };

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
  const lookup::PastedNumber pasted = ReadWholeNumber(win::FromWide(text));
  if (pasted.kind == lookup::PastedNumber::Kind::kForeign) {
    ShowForeignNumber(pasted.message);
    return true;  // nothing typed: its digits would make a wrong DEF code
  }
  if (pasted.kind != lookup::PastedNumber::Kind::kRussian) return false;
  MaskEdit1.SetValue(pasted.number.def);
  MaskEdit2.SetValue(pasted.number.number);
  return true;
}

lookup::PastedNumber TForm3::ReadWholeNumber(const std::string& text) const {
  return lookup::ReadPastedNumber(text);
}

std::optional<lookup::MobileNumber> TForm3::SplitTypedNumber(const std::string& digits) {
  const lookup::PastedNumber typed = ReadWholeNumber(digits);
  if (typed.kind == lookup::PastedNumber::Kind::kForeign) foreign_typed_ = typed.message;
  if (typed.kind != lookup::PastedNumber::Kind::kRussian) return std::nullopt;
  return typed.number;
}

void TForm3::ShowForeignNumber(const std::string& message) {
  ui::ShowProgramMessage(win::ToWide(message).c_str(),
                         win::ToWide(lookup::kInputErrorCaption).c_str());
}

bool TForm3::TypeDigit(ui::NumberField field, char digit, std::size_t start, std::size_t end) {
  if (start != end) return false;  // typed over a selection: the field's own edit
  ui::NumberEntry now;
  now.def = MaskEdit1.Value();
  now.number = MaskEdit2.Value();
  now.focus = field;
  now.caret = start;
  ui::NumberEntry next;
  foreign_typed_.clear();
  switch (whole_number_typing_.Type(digit, now, next)) {
    case ui::WholeNumberTyping::Outcome::kFilled:
      ShowEntry(next);
      return true;
    case ui::WholeNumberTyping::Outcome::kRefused:
      // Typed whole, another country's number: said as for a pasted one.
      if (!foreign_typed_.empty()) {
        ShowForeignNumber(std::exchange(foreign_typed_, std::string()));
      } else {
        MessageBeep(MB_OK);
      }
      return true;
    case ui::WholeNumberTyping::Outcome::kNotARun:
      break;
  }
  if (field != ui::NumberField::kDef || start < now.def.size()) return false;
  // Past the DEF code's end: on into the number's first unfilled position.
  std::size_t position = MaskEdit2.FirstUnfilled();
  if (position >= now.number.size()) {
    MessageBeep(MB_OK);
    return true;
  }
  now.number[position] = digit;
  now.focus = ui::NumberField::kNumber;
  now.caret = position + 1;
  ShowEntry(now);
  return true;
}

void TForm3::ShowEntry(const ui::NumberEntry& entry) {
  const bool in_number = entry.focus == ui::NumberField::kNumber;
  ui::MaskEdit& focused = in_number ? MaskEdit2 : MaskEdit1;
  if (GetFocus() != focused.hwnd()) SetFocus(focused.hwnd());
  MaskEdit1.SetValue(entry.def, in_number ? 0 : entry.caret);
  MaskEdit2.SetValue(entry.number, in_number ? entry.caret : 0);
}

void TForm3::SearchOperators() {
  lookup::OperatorCriteria criteria;
  criteria.def = MaskEdit1.Value();
  criteria.number = MaskEdit2.Value();
  criteria.operator_name = win::FromWide(ui::WindowText(Edit3));
  criteria.region = win::FromWide(ui::WindowText(Edit2));
  std::optional<lookup::InputError> error;
  ShowSearch([&] {
    // The error is kept outside the lambda, whose false result tells ShowSearch that there is no
    // query to run.
    error = lookup::ComposeOperatorSearch(ADOQuery1, criteria);
    return !error;
  });
  // Shown only after ShowSearch has returned, so the message box does not hold up its work.
  if (error) {
    ui::ShowProgramMessage(win::ToWide(error->text).c_str(), win::ToWide(error->caption).c_str());
  }
}

void TForm3::MaskEdit1KeyUp(WPARAM key) {
  if (key == VK_RETURN) SearchOperators();
}
