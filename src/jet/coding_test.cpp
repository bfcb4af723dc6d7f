// The byte orders: what each store writes, its load reads back, byte for byte as Jet lays it.
#include "jet/coding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace jet {
namespace {

TEST(Coding, EachWidthStoresLittleEndianAndLoadsBack) {
  std::uint8_t b[8] = {};
  StoreU16(b, 0xBEEF);
  EXPECT_EQ((std::vector<int>{b[0], b[1]}), (std::vector<int>{0xEF, 0xBE}));
  EXPECT_EQ(LoadU16(b), 0xBEEF);
  StoreU24(b, 0xFFFFFF);
  EXPECT_EQ(LoadU24(b), 0xFFFFFFu);
  StoreU32(b, 0x80000001u);
  EXPECT_EQ((std::vector<int>{b[0], b[1], b[2], b[3]}), (std::vector<int>{0x01, 0, 0, 0x80}));
  EXPECT_EQ(LoadU32(b), 0x80000001u);
  for (const std::uint64_t v :
       {std::uint64_t{0}, std::uint64_t{1} << 63, std::numeric_limits<std::uint64_t>::max()}) {
    StoreU64(b, v);
    EXPECT_EQ(LoadU64(b), v);
  }
  // Exact equality holds because the bits are copied, not converted. denorm_min has only its
  // lowest bit set, so losing the first stored byte would read back as 0.
  for (const double v : {0.0, -0.5, 2958465.99998843, std::numeric_limits<double>::denorm_min()}) {
    StoreF64(b, v);
    EXPECT_EQ(LoadF64(b), v);
  }
  StoreF32(b, -0.1f);
  EXPECT_EQ(LoadF32(b), -0.1f);
  std::vector<std::uint8_t> out;
  AppendU16(out, 0x0102);
  AppendU32(out, 0x03040506);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{0x02, 0x01, 0x06, 0x05, 0x04, 0x03}));
}

TEST(Coding, BigEndianOfEachWidthLoadsBack) {
  for (const std::size_t bytes : {1u, 3u, 4u}) {
    // For 1 and 3 bytes this gives 0xFE and 0xFFFFFE, whose low byte differs from the rest. Four
    // bytes need their own constant, since shifting a 32-bit value by 32 is undefined.
    const std::uint32_t v = bytes == 4 ? 0xFEDCBA98u : (1u << (8 * bytes)) - 2;
    std::vector<std::uint8_t> out;
    AppendBigEndian(out, v, bytes);
    ASSERT_EQ(out.size(), bytes);
    // The lowest byte comes last, 0x98 for the four-byte value; a little-endian append would end
    // in 0xFE.
    EXPECT_EQ(out.back(), static_cast<std::uint8_t>(v));
    EXPECT_EQ(LoadBigEndian(out.data(), bytes), v);
  }
}

}  // namespace
}  // namespace jet
