#include "jet/stored_prefix.h"

#include "jet/text.h"

namespace jet {

StoredPrefix::Verdict StoredPrefix::Test(const std::uint8_t* data, std::size_t length) const {
  // The compressed form (FF FE, then one byte a character until a 00 switches to two-byte
  // units) or two-byte units throughout.
  const bool compressed = IsCompressedJet4Text(data, length);
  const std::size_t step = compressed ? 1 : 2;
  std::size_t at = compressed ? 2 : 0;
  for (const auto& forms : characters_) {
    if (at + step > length) return Verdict::kDiffers;
    const char32_t unit =
        compressed ? data[at] : static_cast<char32_t>(data[at] | (data[at + 1] << 8));
    if (compressed ? unit == 0 : (unit >= 0xD800 && unit < 0xE000)) return Verdict::kUndecided;
    if (unit != forms[0] && unit != forms[1] && unit != forms[2] && unit != forms[3])
      return Verdict::kDiffers;
    at += step;
  }
  return Verdict::kStarts;
}

}  // namespace jet
