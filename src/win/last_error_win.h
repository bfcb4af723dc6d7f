// Win32 failures as exceptions with the system's own text.
#pragma once

#include <string>
#include <string_view>

#include "core/error.h"

namespace win {

// A Win32 call failed; what() is "`what`: <the system's text>".
class SystemError : public core::Error {
 public:
  SystemError(const std::string& text, unsigned long code) : core::Error(text), code_(code) {}
  unsigned long code() const { return code_; }

 private:
  unsigned long code_;
};

// The system's text for a Win32 error code, in UTF-8, without its line break.
std::string SystemErrorText(unsigned long error_code);

// Throws SystemError "`what`: <the system's text for GetLastError()>".
[[noreturn]] void ThrowLastError(std::string_view what);

}  // namespace win
