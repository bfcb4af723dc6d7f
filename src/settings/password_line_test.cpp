/*
 * Checks the base64 coding against known values and that only a line with the exact marker and
 * valid base64 after it decodes as protected.
 */
#include "settings/password_line.h"

#include <gtest/gtest.h>

namespace settings {
namespace {

TEST(Base64, KnownValuesAndRoundTrip) {
  EXPECT_EQ(Base64Encode(""), "");
  EXPECT_EQ(Base64Encode("f"), "Zg==");
  EXPECT_EQ(Base64Encode("fo"), "Zm8=");
  EXPECT_EQ(Base64Encode("foo"), "Zm9v");
  EXPECT_EQ(Base64Encode("foob"), "Zm9vYg==");
  // 256 bytes are 85 groups of three and one byte over, so this covers every byte value and a
  // padded end.
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
  EXPECT_EQ(Base64Decode("Zm9vYg=="), "foob");
}

TEST(Base64, RejectsWhatItWouldNotWrite) {
  // "Zh==" has the right shape, but its unused low bits are not zero; "f" is written only as
  // "Zg==".
  for (const char* text : {"Zm9", "Zm9v!", "Zg=a", "Z===", "Zh==", "Zm9=Zm9v", "Zm 9v"}) {
    EXPECT_FALSE(Base64Decode(text).has_value()) << text;
  }
}

TEST(ProtectedLine, MarkerTellsProtectedFromPlain) {
  // The length is given because the zero bytes would otherwise end the string after one byte.
  std::string blob("\x01\x00\x00\x00\xD0\x8C\x9D\xDF", 8);
  std::string line = EncodeProtectedLine(blob);
  EXPECT_EQ(line.rfind("{DPAPI}", 0), 0u);
  EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(DecodeProtectedLine(line), blob);
  // Plain passwords from older files, including ones that merely look alike.
  for (const char* plain :
       {"", "secret", "{DPAPI}", "{DPAPI}not base64!", "{dpapi}AQID", "x{DPAPI}AQID"}) {
    EXPECT_FALSE(DecodeProtectedLine(plain).has_value()) << plain;
  }
}

}  // namespace
}  // namespace settings
