#include "ui/win/digit_mask.h"

#include <algorithm>

namespace ui {
namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

DigitMask::DigitMask(std::size_t positions, char shown_blank)
    : digits_(positions, '\0'), shown_blank_(shown_blank) {}

std::string DigitMask::Displayed() const {
  std::string text = digits_;
  for (char& ch : text) {
    if (ch == '\0') ch = shown_blank_;
  }
  return text;
}

std::string DigitMask::Value() const {
  std::string text = digits_;
  for (char& ch : text) {
    if (ch == '\0') ch = ' ';
  }
  return text;
}

bool DigitMask::empty() const {
  return std::all_of(digits_.begin(), digits_.end(), [](char ch) { return ch == '\0'; });
}

std::size_t DigitMask::FirstUnfilled() const {
  std::size_t position = digits_.find('\0');
  return position == std::string::npos ? size() : position;
}

void DigitMask::ClearRange(std::size_t start, std::size_t end) {
  for (std::size_t i = start; i < end; ++i) digits_[i] = '\0';
}

std::size_t DigitMask::Type(char ch, std::size_t start, std::size_t end) {
  start = std::min(start, size());
  end = std::clamp(end, start, size());
  if (!IsDigit(ch) || start == size()) return start;
  ClearRange(start, end);
  digits_[start] = ch;
  return start + 1;
}

std::size_t DigitMask::TypeDigitsOf(std::string_view text, std::size_t start, std::size_t end) {
  for (char ch : text) {
    if (!IsDigit(ch)) continue;
    start = Type(ch, start, end);
    end = start;
  }
  return start;
}

std::size_t DigitMask::EraseBackward(std::size_t start, std::size_t end) {
  start = std::min(start, size());
  end = std::clamp(end, start, size());
  if (start != end) {
    ClearRange(start, end);
    return start;
  }
  if (start == 0) return 0;
  digits_[start - 1] = '\0';
  return start - 1;
}

std::size_t DigitMask::EraseForward(std::size_t start, std::size_t end) {
  start = std::min(start, size());
  end = std::clamp(end, start, size());
  if (start == end && start < size()) end = start + 1;
  ClearRange(start, end);
  return start;
}

void DigitMask::Assign(std::string_view text) {
  for (std::size_t i = 0; i < size(); ++i) {
    digits_[i] = i < text.size() && IsDigit(text[i]) ? text[i] : '\0';
  }
}

void DigitMask::Clear() { ClearRange(0, size()); }

}  // namespace ui
