// Text encodings of the published code lists: UTF-8 (with or without a byte-order mark)
// and the older Windows-1251.
#pragma once

#include <string>
#include <string_view>

namespace refdata {

bool IsValidUtf8(std::string_view bytes);

// Windows-1251 bytes to UTF-8 (the one undefined byte, 0x98, becomes U+0098, as Windows
// converts it).
std::string Cp1251ToUtf8(std::string_view bytes);

enum class SourceEncoding { kUtf8, kUtf8WithBom, kWindows1251 };

// Decodes a whole file to UTF-8: valid UTF-8 is taken as UTF-8 (a leading byte-order mark
// dropped), anything else as Windows-1251.
std::string DecodeToUtf8(std::string_view bytes, SourceEncoding* detected = nullptr);

// The same without copying UTF-8 input: the result views `bytes`, or `storage` when the
// text had to be converted.
std::string_view DecodeToUtf8(std::string_view bytes, std::string& storage,
                              SourceEncoding* detected = nullptr);

}  // namespace refdata
