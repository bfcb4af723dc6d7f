// What a masked number field holds (the operator lookup's DEF code and number): a fixed
// count of positions, each holding one optional decimal digit. Editing goes by positions (an
// overwrite edit): typing puts a digit into a position, erasing makes positions unfilled again;
// nothing else can be entered.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

class DigitMask {
 public:
  // `shown_blank` is what an unfilled position looks like on screen.
  explicit DigitMask(std::size_t positions, char shown_blank = '+');

  std::size_t size() const { return digits_.size(); }

  // One character per position: the digit, or `shown_blank`.
  std::string Displayed() const;
  // One character per position: the digit, or a blank (' ') for an unfilled position.
  std::string Value() const;
  bool empty() const;
  // The first unfilled position; size() when every position is filled.
  std::size_t FirstUnfilled() const;

  // A selection or caret is [start, end) in positions; start == end is a caret. Out-of-range
  // positions are clamped. Each edit returns the caret position after it.

  // Types one character: a digit clears the selection and fills its first position (or the
  // position at the caret); anything else changes nothing. At the end there is no room and
  // nothing changes.
  std::size_t Type(char ch, std::size_t start, std::size_t end);
  // Types the digits of `text` one after another, as pasted; everything else in it is
  // skipped. A text without digits changes nothing.
  std::size_t TypeDigitsOf(std::string_view text, std::size_t start, std::size_t end);
  // Backspace: clears the selection, or the position before the caret.
  std::size_t EraseBackward(std::size_t start, std::size_t end);
  // Delete: clears the selection, or the position at the caret.
  std::size_t EraseForward(std::size_t start, std::size_t end);

  // Takes a text as shown or as read: character i fills position i when it is a digit and
  // leaves it unfilled otherwise; positions past the text are unfilled.
  void Assign(std::string_view text);
  void Clear();

 private:
  void ClearRange(std::size_t start, std::size_t end);

  std::string digits_;  // '\0' for unfilled
  char shown_blank_;
};

}  // namespace ui
