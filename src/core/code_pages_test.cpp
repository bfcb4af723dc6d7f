#include "core/code_pages.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(CodePageTextTest, DecodesTheCodePagesJet3FilesUse) {
  const std::uint8_t mir[] = {0xCC, 0xE8, 0xF0};
  EXPECT_EQ(DecodeCodePageText(mir, 3, 1251), "Мир");
  EXPECT_EQ(DecodeCodePageText(mir, 3, 1252), "Ìèð");
  const std::uint8_t euro_pound[] = {0x80, 0xA3, 'x'};
  EXPECT_EQ(DecodeCodePageText(euro_pound, 3, 1252), "€£x");
  const std::uint8_t greek[] = {0xC1, 0xE1};
  EXPECT_EQ(DecodeCodePageText(greek, 2, 1253), "Αα");
  // Undefined bytes: C1 controls where Windows maps them so, U+FFFD otherwise.
  const std::uint8_t undefined[] = {0x81, 0x98};
  EXPECT_EQ(DecodeCodePageText(undefined, 1, 1252), "\xC2\x81");
  EXPECT_EQ(DecodeCodePageText(undefined + 1, 1, 1251), "\xC2\x98");
  const std::uint8_t undefined_high[] = {0xAA};
  EXPECT_EQ(DecodeCodePageText(undefined_high, 1, 1253), "\xEF\xBF\xBD");
  // A code page without a table reads as 1252.
  EXPECT_EQ(DecodeCodePageText(euro_pound, 1, 437), "€");
}

}  // namespace
}  // namespace core
