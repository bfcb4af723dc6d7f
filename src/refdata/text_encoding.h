// Text encodings of the published code lists: UTF-8 (with or without a byte-order mark)
// and the older Windows-1251, sometimes both in one file; UTF-16 where a spreadsheet saved
// the list as Unicode text.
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
  bool utf16 = false;  // read as UTF-16 (little- or big-endian), after its byte-order mark
  // Lines (numbered from 1) read as Windows-1251, in order; empty for a UTF-8 file.
  std::vector<std::size_t> windows1251_lines;
  std::size_t non_ascii_utf8_lines = 0;  // lines with a UTF-8 character beyond ASCII
  // Those lines, numbered, in a file that also has Windows-1251 lines (empty otherwise).
  std::vector<std::size_t> non_ascii_utf8_line_numbers;
};

// Decodes a file to UTF-8. Behind a UTF-16 byte-order mark the whole file is UTF-16 (a
// broken pair of surrogates becomes U+FFFD). Otherwise line by line: a line that is valid
// UTF-8 is UTF-8, any other is Windows-1251 (a Windows-1251 text of Russian words is
// practically never valid UTF-8), and a leading UTF-8 byte-order mark is dropped whatever
// follows it. The text views `bytes` when the whole file is UTF-8, otherwise `storage`
// (with LF line ends, except for UTF-16, whose line ends are kept).
DecodedText DecodeToUtf8(std::string_view bytes, std::string& storage);

// How the file was read, for the log: "UTF-8", "Windows-1251", "UTF-16", with the lines of
// the other encoding where a file mixes UTF-8 and Windows-1251 ("Windows-1251; в UTF-8
// строки 4, 9"), the encoding of most lines first.
std::string DescribeEncoding(const DecodedText& decoded);

// The same, as a string.
std::string DecodeToUtf8(std::string_view bytes);

}  // namespace refdata
