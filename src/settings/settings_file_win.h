// The settings file config.ini on disk: the database path and password.
#pragma once

#include <string>

namespace settings {

// Reads the two settings from `file`. A missing file, and any failure while reading,
// leaves what was not read empty; nothing is reported. A protected password is
// unprotected; a plain one is taken as it stands.
void ReadSettingsFile(const std::wstring& file, std::wstring& path, std::wstring& password);

// Writes both settings to `file`, the password protected. The text is in the ANSI code
// page, or UTF-8 with a byte order mark when that code page cannot hold the path. The new
// text goes to a temporary file beside `file`, which replaces the old one only once it is
// complete, so a failure leaves the old settings as they were. Returns false on failure.
bool WriteSettingsFile(const std::wstring& file, const std::wstring& path,
                       const std::wstring& password);

}  // namespace settings
