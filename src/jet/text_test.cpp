#include "jet/text.h"

#include <gtest/gtest.h>

#include <vector>

namespace jet {
namespace {

std::string Jet4(std::vector<std::uint8_t> bytes) {
  return DecodeJet4Text(bytes.data(), bytes.size());
}

TEST(Jet4TextTest, DecodesPlainAndCompressedForms) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::string utf8;
  } cases[] = {
      {{}, ""},
      {{'A', 0, 'b', 0}, "Ab"},
      {{0x1C, 0x04, 0x38, 0x04, 0x40, 0x04}, "Мир"},
      {{0xFF, 0xFE, 'o', 'n', 'l', 'y'}, "only"},
      {{0xFF, 0xFE, 0xE4, 'k'}, "äk"},
      {{0xFF, 0xFE}, ""},
      // 00 switches to two-byte units and back, in either direction.
      {{0xFF, 0xFE, 'a', 0x00, 0x1C, 0x04, 0x00, 'b'}, "aМb"},
      {{0xFF, 0xFE, 0x00, 0x1C, 0x04}, "М"},
      // A pair of surrogates is one character; a lone one is replaced.
      {{0x3D, 0xD8, 0x00, 0xDE}, "\xF0\x9F\x98\x80"},
      {{0x3D, 0xD8, 'x', 0}, "\xEF\xBF\xBDx"},
      {{0x3D, 0xD8}, "\xEF\xBF\xBD"},
      {{0xFF, 0xFE, 0x00, 0x3D, 0xD8, 0x00, 'x'}, "\xEF\xBF\xBDx"},
      {{0x00, 0xDE, 0x3D, 0xD8, 0x3D, 0xD8, 0x00, 0xDE},
       "\xEF\xBF\xBD\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      // An odd last byte (and a cut two-byte unit in compressed text) is dropped.
      {{'A', 0, 'B'}, "A"},
      {{0xFF, 0xFE, 'a', 0x00, 0x1C}, "a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Jet4(c.bytes), c.utf8);
    std::string reused = "held before";
    DecodeJet4TextInto(reused, c.bytes.data(), c.bytes.size());
    EXPECT_EQ(reused, c.utf8);
  }
}

TEST(Jet4TextTest, DecodesLongTexts) {
  // Memos run longer than any Text column: both forms, with a pair at the very end.
  std::vector<std::uint8_t> plain;
  std::vector<std::uint8_t> compressed = {0xFF, 0xFE};
  std::string utf8;
  for (int i = 0; i < 700; ++i) {
    plain.insert(plain.end(), {0x1C, 0x04, 'x', 0});
    compressed.insert(compressed.end(), {0xE4, 'x'});
    utf8 += "Мx";
  }
  plain.insert(plain.end(), {0x3D, 0xD8, 0x00, 0xDE});
  EXPECT_EQ(Jet4(plain), utf8 + "\xF0\x9F\x98\x80");
  std::string latin;
  for (int i = 0; i < 700; ++i) latin += "äx";
  EXPECT_EQ(Jet4(compressed), latin);
}

}  // namespace
}  // namespace jet
