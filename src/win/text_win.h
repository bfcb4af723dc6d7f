// Conversions between the core's UTF-8 and the wide and ANSI texts of Win32.
#pragma once

#include <string>
#include <string_view>

namespace win {

std::wstring ToWide(std::string_view utf8);
std::string FromWide(std::wstring_view wide);

// Text in an ANSI code page, the system's (CP_ACP) unless another is named. `lossless`,
// when given, says whether every character could be represented.
std::string ToAnsi(std::wstring_view wide, bool* lossless = nullptr, unsigned code_page = 0);
std::wstring FromAnsi(std::string_view ansi);

}  // namespace win
