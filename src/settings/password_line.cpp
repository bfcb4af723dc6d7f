/*
 * Converts between bytes and base64 and puts the marker in front of a protected password or takes
 * it off. The decoder accepts just the spelling the encoder writes, so other text after the marker
 * is not taken for a protected password.
 */
#include "settings/password_line.h"

#include <cstdint>

namespace settings {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes make 2 groups, so 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    // The cast to unsigned keeps bytes from 0x80 up from spreading their sign into the higher
    // bits.
    std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (n > 1) group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    if (n > 2) group |= static_cast<std::uint8_t>(bytes[i + 2]);
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += n > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    out += n > 2 ? kAlphabet[group & 63] : '=';
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    int pad = 0;
    // Padding counts only at the end of the last group; an '=' anywhere else reaches SextetOf and
    // is refused.
    if (last && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
    std::uint32_t group = 0;
    for (int k = 0; k < 4; ++k) {
      int sextet = k >= 4 - pad ? 0 : SextetOf(text[i + k]);
      if (sextet < 0) return std::nullopt;
      group = group << 6 | static_cast<std::uint32_t>(sextet);
    }
    // Bits below the last byte must be zero, so every byte string has one spelling.
    if ((pad == 1 && (group & 0xFF) != 0) || (pad == 2 && (group & 0xFFFF) != 0)) {
      // "Zg==" gives 0x660000 and decodes to "f"; "Zh==" gives 0x661000, whose leftover 0x1000 is
      // refused.
      return std::nullopt;
    }
    out += static_cast<char>(group >> 16);
    if (pad < 2) out += static_cast<char>((group >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(group & 0xFF);
  }
  return out;
}

std::string EncodeProtectedLine(std::string_view protected_bytes) {
  return std::string(kProtectedMarker) + Base64Encode(protected_bytes);
}

std::optional<std::string> DecodeProtectedLine(std::string_view line) {
  // A line shorter than the marker fails here too, so the substr below stays within the line.
  if (line.substr(0, kProtectedMarker.size()) != kProtectedMarker) return std::nullopt;
  std::string_view body = line.substr(kProtectedMarker.size());
  // Empty text is valid base64 for no bytes, so a bare marker has to be turned away here.
  if (body.empty()) return std::nullopt;
  return Base64Decode(body);
}

}  // namespace settings
