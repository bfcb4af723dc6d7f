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
      {"\xEF\xBB\xBF" "900;Ёж", "900;Ёж", true, {}},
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
