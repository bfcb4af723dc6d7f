/*
 * Turns a Win32 error code into the system's own message in UTF-8 and throws it, with the code
 * kept, as an exception.
 */
#include "win/last_error_win.h"

#include <windows.h>

#include "win/text_win.h"

namespace win {

std::string SystemErrorText(unsigned long error_code) {
  wchar_t* buffer = nullptr;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error_code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n > 0 ? std::wstring(buffer, n) : L"error " + std::to_wstring(error_code);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
    text.pop_back();
  return FromWide(text);
}

void ThrowLastError(std::string_view what) {
  // Read first, because the string building and the Win32 calls below could replace the thread's
  // last error.
  const DWORD error = GetLastError();
  throw SystemError(std::string(what) + ": " + SystemErrorText(error), error);
}

}  // namespace win
