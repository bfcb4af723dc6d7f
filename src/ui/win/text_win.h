// Conversions between the core's UTF-8 and the wide and ANSI texts of Win32.
#pragma once

#include <string>
#include <string_view>

namespace ui {

std::wstring ToWide(std::string_view utf8);
std::string FromWide(std::wstring_view wide);

// Text in the ANSI code page (CP_ACP). `lossless`, when given, says whether every
// character could be represented.
std::string ToAnsi(std::wstring_view wide, bool* lossless = nullptr);
std::wstring FromAnsi(std::string_view ansi);

// The system's text for a Win32 error code.
std::wstring SystemErrorText(unsigned long error_code);

}  // namespace ui
