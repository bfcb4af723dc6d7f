#include "refdata/text_encoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace refdata {
namespace {

TEST(TextEncoding, DecidesLineByLine) {
  struct Case {
    std::string bytes;
    std::string utf8;
    bool bom;
    std::vector<std::size_t> windows1251_lines;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF"
       "900;Ёж",
       "900;Ёж",
       true,
       {}},
      {"900;Ёж", "900;Ёж", false, {}},
      {"plain ascii", "plain ascii", false, {}},
      // Ёж, «№» in 1251; the single 0xA8 byte is not valid UTF-8
      {"\xA8\xE6 \xAB\xB9\xBB", "Ёж «№»\n", false, {1}},
      // a UTF-8 text cut inside a character is not UTF-8
      {"\xD0", "Р\n", false, {1}},
      // a mark in front of Windows-1251 is dropped, not read as three letters
      {"\xEF\xBB\xBF\xC0\xFF\r\n", "Ая\n", true, {1}},
      // mixed: each line in its own encoding, whatever its line end
      {"Ёж\r\n\xC0\xFF\rЁж\n\xC0", "Ёж\nАя\nЁж\nА\n", false, {2, 4}},
  };
  for (const Case& c : cases) {
    std::string storage;
    const DecodedText d = DecodeToUtf8(c.bytes, storage);
    EXPECT_EQ(d.text, c.utf8) << c.utf8;
    EXPECT_EQ(d.byte_order_mark, c.bom) << c.utf8;
    EXPECT_EQ(d.windows1251_lines, c.windows1251_lines) << c.utf8;
  }
}

// A spreadsheet's "Unicode text" is UTF-16 behind its mark, little- or big-endian.
TEST(TextEncoding, ReadsUtf16BehindItsMark) {
  const std::string le(
      "\xFF\xFE"
      "9\0"
      "\t\0"
      "\x01\x04"
      "\r\0\n\0"
      "\x3D\xD8\x00\xDE",
      16);
  const std::string be(
      "\xFE\xFF"
      "\0"
      "9"
      "\0\t"
      "\x04\x01"
      "\0\r\0\n"
      "\xD8\x3D",
      14);
  std::string storage;
  DecodedText d = DecodeToUtf8(le, storage);
  EXPECT_TRUE(d.utf16);
  EXPECT_EQ(d.text, "9\tЁ\r\n\U0001F600");
  EXPECT_EQ(DescribeEncoding(d), "UTF-16");
  d = DecodeToUtf8(be, storage);
  EXPECT_EQ(d.text, "9\tЁ\r\n\uFFFD");  // a surrogate without its pair
}

// The log names the encoding of most lines, and lists the lines of the other one.
TEST(TextEncoding, DescribesTheEncodingOfMostLines) {
  struct Case {
    std::string bytes;
    std::string described;
  };
  const Case cases[] = {
      {"a\nЁж", "UTF-8"},
      {"\xC0\n\xC0", "Windows-1251"},
      {"\xC0\nЁ\n\xC0\n\xC0\n\xC0\n\xC0", "Windows-1251; в UTF-8 строка 2"},
      {"Ё\n\xC0\nЁ\n\xC0", "UTF-8; в Windows-1251 строки 2, 4"},
      {"Ё\n\xC0\n\xC0\nЁ\nЁ\nЁ\n\xC0\nЁ\n\xC0\nЁ\nЁ\n",
       "UTF-8; в Windows-1251 строки 2, 3, 7 и ещё 1"},
  };
  for (const Case& c : cases) {
    std::string storage;
    EXPECT_EQ(DescribeEncoding(DecodeToUtf8(c.bytes, storage)), c.described) << c.bytes;
  }
}

std::string ReadShared(const std::string& name) {
  std::ifstream in(std::filesystem::path(KALDORA_SHARED_DIR) / "data" / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(TextEncoding, Windows1251RegistryDecodesToTheUtf8Edition) {
  const std::string cp1251 = ReadShared("def-9xx-2020-11.cp1251.csv");
  const std::string utf8 = ReadShared("def-9xx-2020-11.csv");
  if (cp1251.empty() || utf8.empty()) GTEST_SKIP() << "shared data not present";
  std::string storage;
  const DecodedText d = DecodeToUtf8(cp1251, storage);
  EXPECT_EQ(d.text, utf8 + "\n");  // each line ends with LF, the last one too
  EXPECT_EQ(d.non_ascii_utf8_lines, 0u);
}

}  // namespace
}  // namespace refdata
