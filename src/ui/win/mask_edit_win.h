// A single-line edit for a fixed number of optional digits (edit masks "!999;1;+" and
// "!9999999;1;+"): an unfilled position shows "+", typing fills positions, Backspace and
// Delete make them unfilled, nothing but digits can be entered. A click never leaves the caret
// beyond the first unfilled position, and a digit with no room is refused with a beep. Its key
// releases go to the parent as kMsgChildKeyUp.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "ui/win/digit_mask.h"
#include "ui/win/key_up_win.h"
#include "ui/win/own_procedure_win.h"

namespace ui {

class MaskEdit {
 public:
  struct Args {
    HWND parent = nullptr;
    int left = 0, top = 0, width = 0, height = 0;  // at 96 dpi
    int id = 0;
    HFONT font = nullptr;
  };
  // The field starts as `mask` is and keeps it from then on.
  explicit MaskEdit(DigitMask mask) : mask_(std::move(mask)) {}
  // Detaches from the edit, which its parent destroys later.
  ~MaskEdit();
  MaskEdit(const MaskEdit&) = delete;
  MaskEdit& operator=(const MaskEdit&) = delete;

  void Create(const Args& args);
  HWND hwnd() const { return hwnd_; }

  // One character per position: the digit, or a blank for an unfilled position.
  std::string Value() const { return mask_.Value(); }
  // Character i fills position i when it is a digit; everything else leaves it unfilled.
  // The caret goes to `caret`.
  void SetValue(std::string_view text, std::size_t caret = 0);
  std::size_t FirstUnfilled() const { return mask_.FirstUnfilled(); }
  // The caret's position, or the selection's start.
  std::size_t caret() const;

  // Called with a digit typed over [start, end) before the field takes it; returns true when
  // it took care of it.
  std::function<bool(char digit, std::size_t start, std::size_t end)> on_digit;

  // Called with pasted text before the field takes it; returns true when it took care of it.
  std::function<bool(const std::wstring& text)> on_paste;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
  void Selection(std::size_t& start, std::size_t& end) const;
  // Shows the mask and puts the caret at `caret`.
  void Update(std::size_t caret);
  void Paste(const std::wstring& text);
  void CopySelection() const;
  void TypeDigit(char digit);
  // After a click: a caret beyond the first unfilled position goes back to it.
  void KeepCaretWithinFilled();
  LRESULT CallEdit(UINT msg, WPARAM wp, LPARAM lp) {
    return procedure_.CallPrevious(hwnd_, msg, wp, lp);
  }

  HWND hwnd_ = nullptr;
  OwnProcedure procedure_;
  KeyUpForwarder key_ups_;
  DigitMask mask_;
  bool updating_ = false;
};

}  // namespace ui
