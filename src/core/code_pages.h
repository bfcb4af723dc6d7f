// The Windows single-byte code pages that Jet 3 files store their text in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace core {

// The Unicode characters of bytes 0x80-0xFF in `code_page`, or nullptr for a code page
// without a table here. Bytes 0x00-0x7F are ASCII in all of them. An entry of 0 marks a
// byte the code page leaves undefined.
const char16_t* CodePageHighHalf(std::uint16_t code_page);

// The ANSI code page Windows uses for a locale (LCID), e.g. 1049 (Russian) -> 1251;
// 1252 for a locale it does not know.
std::uint16_t CodePageForLocale(std::uint16_t lcid);

// Jet 3 text in a single-byte code page (1252 when `code_page` has no table here).
// Bytes the code page leaves undefined: 0x80-0x9F become the C1 control of the same
// value (as Windows converts them), others U+FFFD.
std::string DecodeCodePageText(const std::uint8_t* data, std::size_t length,
                               std::uint16_t code_page);
void DecodeCodePageTextInto(std::string& out, const std::uint8_t* data, std::size_t length,
                            std::uint16_t code_page);

}  // namespace core
