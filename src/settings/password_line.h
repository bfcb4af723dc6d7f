// The password line of the settings file. A protected password is written as a marker
// followed by the protected bytes in base64, so it stays one line of printable ASCII; a
// line without the marker is a plain password from a file written before protection.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace settings {

inline constexpr std::string_view kProtectedMarker = "{DPAPI}";

// The marker and the base64 of `protected_bytes`.
std::string EncodeProtectedLine(std::string_view protected_bytes);

// The protected bytes of a line in the protected form; nothing for any other line
// (no marker, or text after it that is not base64).
std::optional<std::string> DecodeProtectedLine(std::string_view line);

std::string Base64Encode(std::string_view bytes);
// Nothing when `text` is not canonical padded base64.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace settings
