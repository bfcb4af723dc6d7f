// Text encodings of the published code lists: UTF-8 (with or without a byte-order mark)
// and the older Windows-1251, sometimes both in one file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace refdata {

// Windows-1251 bytes to UTF-8 (the one undefined byte, 0x98, becomes U+0098, as Windows
// converts it).
std::string Cp1251ToUtf8(std::string_view bytes);

struct DecodedText {
  std::string_view text;  // UTF-8, without a byte-order mark
  bool byte_order_mark = false;
  // Lines (numbered from 1) read as Windows-1251, in order; empty for a UTF-8 file.
  std::vector<std::size_t> windows1251_lines;
  std::size_t non_ascii_utf8_lines = 0;  // lines with a UTF-8 character beyond ASCII
};

// Decodes a file to UTF-8 line by line: a line that is valid UTF-8 is UTF-8, any other is
// Windows-1251 (a Windows-1251 text of Russian words is practically never valid UTF-8). A
// leading byte-order mark is dropped whatever follows it. The text views `bytes` when the
// whole file is UTF-8, otherwise `storage`, with LF line ends.
DecodedText DecodeToUtf8(std::string_view bytes, std::string& storage);

// The same, as a string.
std::string DecodeToUtf8(std::string_view bytes);

}  // namespace refdata
