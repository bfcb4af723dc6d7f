// Win32 failures as exceptions with the system's own text.
#pragma once

#include <string>
#include <string_view>

namespace win {

// The system's text for a Win32 error code, in UTF-8, without its line break.
std::string SystemErrorText(unsigned long error_code);

// Throws std::runtime_error "`what`: <the system's text for GetLastError()>".
[[noreturn]] void ThrowLastError(std::string_view what);

}  // namespace win
