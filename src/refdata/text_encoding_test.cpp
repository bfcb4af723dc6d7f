#include "refdata/text_encoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace refdata {
namespace {

TEST(TextEncoding, DetectsUtf8BomAndWindows1251) {
  struct Case {
    std::string bytes;
    SourceEncoding encoding;
    std::string utf8;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF" "900;Ёж", SourceEncoding::kUtf8WithBom, "900;Ёж"},
      {"900;Ёж", SourceEncoding::kUtf8, "900;Ёж"},
      {"plain ascii", SourceEncoding::kUtf8, "plain ascii"},
      // Ёж, «№» in 1251; the single 0xA8 byte is not valid UTF-8
      {"\xA8\xE6 \xAB\xB9\xBB", SourceEncoding::kWindows1251, "Ёж «№»"},
      {"\xC0\xFF", SourceEncoding::kWindows1251, "Ая"},
      // a UTF-8 text cut inside a character is not UTF-8
      {"\xD0", SourceEncoding::kWindows1251, "Р"},
  };
  for (const Case& c : cases) {
    SourceEncoding detected{};
    EXPECT_EQ(DecodeToUtf8(c.bytes, &detected), c.utf8) << c.utf8;
    EXPECT_EQ(detected, c.encoding) << c.utf8;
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
  SourceEncoding detected{};
  EXPECT_EQ(DecodeToUtf8(cp1251, &detected), utf8);
  EXPECT_EQ(detected, SourceEncoding::kWindows1251);
}

}  // namespace
}  // namespace refdata
