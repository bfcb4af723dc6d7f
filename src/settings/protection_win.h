// The password at rest: protected for the current user with the system's data protection
// (DPAPI), kept as one printable line in the settings file.
#pragma once

#include <optional>
#include <string>

namespace settings {

// The protected password line. Throws std::runtime_error when the system cannot protect it.
std::string ProtectPassword(const std::wstring& password);

// The password of a line in the protected form; nothing when the line is not in that form
// or cannot be unprotected for this user (then it is a plain password).
std::optional<std::wstring> UnprotectPassword(const std::string& line);

}  // namespace settings
