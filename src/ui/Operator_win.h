// The mobile operator codes window: DEF code and number fields, operator and region prefixes
// over Table2, and the grid of matching number ranges.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "db/connection.h"
#include "ui/lookup_form_win.h"
#include "ui/whole_number_typing.h"
#include "ui/win/mask_edit_win.h"

class TForm3 : public ui::LookupForm {
 public:
  // Searches run over `connection`, which must outlive the window.
  explicit TForm3(db::Connection& connection);

  // Runs the search the filled number fields call for; a number that does not convert is
  // reported instead, leaving the grid empty.
  void SearchOperators();

 private:
  void FormCreate();
  // The key-up handler of all four fields.
  void MaskEdit1KeyUp(WPARAM key);
  // A whole number pasted into either number field fills both.
  bool PasteWholeNumber(const std::wstring& text);
  // The one reading of a whole number, pasted or typed.
  lookup::PastedNumber ReadWholeNumber(const std::string& text) const;
  // A run of typed digits as a whole Russian number; another country's is kept for its message.
  std::optional<lookup::MobileNumber> SplitTypedNumber(const std::string& digits);
  void ShowForeignNumber(const std::string& message);
  // A digit typed into `field`: a whole number typed into the empty DEF field fills both
  // fields, and one typed past the DEF code's end goes on into the number.
  bool TypeDigit(ui::NumberField field, char digit, std::size_t start, std::size_t end);
  void ShowEntry(const ui::NumberEntry& entry);

  HWND Label2 = nullptr, Label3 = nullptr, Label4 = nullptr, Label5 = nullptr;
  ui::MaskEdit MaskEdit1{ui::DigitMask(3)};
  ui::MaskEdit MaskEdit2{ui::DigitMask(7)};
  HWND Edit3 = nullptr, Edit2 = nullptr;
  ui::WholeNumberTyping whole_number_typing_{
      [this](const std::string& digits) { return SplitTypedNumber(digits); }};
  std::string foreign_typed_;  // the message of the last typed run read as another country's
};
