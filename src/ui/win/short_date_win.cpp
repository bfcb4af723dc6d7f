/*
 * Formats a date by trying three ways in turn: GetDateFormatEx where the system has it, then
 * GetDateFormatW, then a fixed year-month-day form.
 */
#include "ui/win/short_date_win.h"

#include <windows.h>

#include <cstdio>

#include "win/text_win.h"

namespace ui {
namespace {

using GetDateFormatExFn = int(WINAPI*)(LPCWSTR, DWORD, const SYSTEMTIME*, LPCWSTR, LPWSTR, int,
                                       LPCWSTR);

// GetDateFormatEx is missing before Vista: look it up rather than fail to load.
GetDateFormatExFn DateFormatEx() {
  // Looked up once, on the first call; a null result is remembered as well.
  static const GetDateFormatExFn fn = [] {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return kernel != nullptr ? reinterpret_cast<GetDateFormatExFn>(reinterpret_cast<void*>(
                                   GetProcAddress(kernel, "GetDateFormatEx")))
                             : nullptr;
  }();
  return fn;
}

}  // namespace

std::string ShortDate(int year, int month, int day) {
  SYSTEMTIME date = {};
  date.wYear = static_cast<WORD>(year);
  date.wMonth = static_cast<WORD>(month);
  date.wDay = static_cast<WORD>(day);
  wchar_t text[96] = {};
  int n = 0;
  if (GetDateFormatExFn fn = DateFormatEx()) {
    n = fn(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, text, 96, nullptr);
  }
  // n is still 0 when the newer function is missing, and 0 after it fails, so both cases come
  // here.
  if (n <= 0) n = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, text, 96);
  if (n <= 0) {
    // For 2024, 3, 7 this gives "2024-03-07": ten characters and the terminator.
    char iso[16];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year, month, day);
    return iso;
  }
  return win::FromWide(text);
}

}  // namespace ui
