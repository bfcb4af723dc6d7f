/*
 * Converts text through the Win32 code page functions. Each conversion calls the system twice,
 * first to measure and then to fill a string of that size. Lengths are passed explicitly, so the
 * input needs no terminator and the result has none counted in its size.
 */
#include "ui/win/text_win.h"

#include <windows.h>

namespace ui {
namespace {

std::wstring MultiByteToWide(UINT code_page, std::string_view text) {
  // The system call treats a length of zero as an error, so empty text is answered here.
  if (text.empty()) return {};
  int n = MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

}  // namespace

std::wstring ToWide(std::string_view utf8) { return MultiByteToWide(CP_UTF8, utf8); }

std::wstring FromAnsi(std::string_view ansi) { return MultiByteToWide(CP_ACP, ansi); }

std::string FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::string ToAnsi(std::wstring_view wide, bool* lossless) {
  if (lossless != nullptr) *lossless = true;
  if (wide.empty()) return {};
  BOOL used_default = FALSE;
  // Without best-fit matching, a character the code page lacks becomes the default character and
  // sets used_default, instead of quietly turning into a similar letter.
  int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                              static_cast<int>(wide.size()), nullptr, 0, nullptr, &used_default);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                      out.data(), n, nullptr, &used_default);
  if (lossless != nullptr) *lossless = used_default == FALSE;
  return out;
}

// Falls back to the number when the system has no text for the code, as in "error 12345".
// IGNORE_INSERTS leaves placeholders such as %1 in place, as there are no arguments to fill them.
std::wstring SystemErrorText(unsigned long error_code) {
  wchar_t* buffer = nullptr;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error_code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n > 0 ? std::wstring(buffer, n) : L"error " + std::to_wstring(error_code);
  // FormatMessageW allocated the buffer; it is still null after a failure, which LocalFree
  // accepts.
  LocalFree(buffer);
  // System messages end in a line break: "Access is denied.\r\n" becomes "Access is denied."
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
    text.pop_back();
  return text;
}

}  // namespace ui
