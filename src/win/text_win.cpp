/*
 * Converts between UTF-16 and UTF-8 or ANSI bytes. Each conversion calls the system twice, first
 * for the length and then to fill a string of that size. Empty input returns early, because the
 * system calls treat a length of 0 as an error.
 */
#include "win/text_win.h"

#include <windows.h>

namespace win {
namespace {

std::wstring MultiByteToWide(UINT code_page, std::string_view text) {
  if (text.empty()) return {};
  // The length is passed explicitly, so no terminator is needed or counted: "Ё" in UTF-8 is 2
  // bytes and gives n = 1.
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

std::string ToAnsi(std::wstring_view wide, bool* lossless, unsigned code_page) {
  if (lossless != nullptr) *lossless = true;
  if (wide.empty()) return {};
  const UINT page = code_page;  // 0 is CP_ACP
  BOOL used_default = FALSE;
  // Without WC_NO_BEST_FIT_CHARS a look-alike letter could replace a missing one and leave
  // `used_default` FALSE. The system refuses that flag pointer for CP_UTF8, so `code_page` must be
  // an ANSI page.
  int n = WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(),
                              static_cast<int>(wide.size()), nullptr, 0, nullptr, &used_default);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                      out.data(), n, nullptr, &used_default);
  if (lossless != nullptr) *lossless = used_default == FALSE;
  return out;
}

}  // namespace win
