#include "jet/index_text_key.h"

#include <algorithm>
#include <array>

#include "core/utf8.h"
#include "core/case_folding.h"

namespace jet {
namespace {

// What a character adds to a key: inline code bytes (one or two units; bytes never 0), an
// extra code (kNoExtra: none), or else a special record 06 `special`.
struct TextCode {
  std::uint8_t bytes[4];
  std::uint8_t units;  // inline codes; 0 for a character written as a special record
  std::uint8_t extra;
  std::uint8_t special;
};

constexpr std::uint8_t kNoExtra = 0x02;
constexpr std::uint8_t kEndText = 0x01;
constexpr std::uint8_t kEndKey = 0x00;
constexpr std::uint8_t kPresentAscending = 0x7F;
constexpr std::size_t kMaxCharacters = 255;

// U+0001-U+00FF, read off the key of a value holding each of them once (jet4-unicode.mdb);
// the index text key test checks every text key of the test files against it.
constexpr TextCode kLatin1[255] = {
    {{}, 0, 0, 0x03},  // U+0001
    {{}, 0, 0, 0x04},  // U+0002
    {{}, 0, 0, 0x05},  // U+0003
    {{}, 0, 0, 0x06},  // U+0004
    {{}, 0, 0, 0x07},  // U+0005
    {{}, 0, 0, 0x08},  // U+0006
    {{}, 0, 0, 0x09},  // U+0007
    {{}, 0, 0, 0x0A},  // U+0008
    {{0x08, 0x03}, 1, 0x02, 0},  // U+0009
    {{0x08, 0x04}, 1, 0x02, 0},  // U+000A
    {{0x08, 0x05}, 1, 0x02, 0},  // U+000B
    {{0x08, 0x06}, 1, 0x02, 0},  // U+000C
    {{0x08, 0x07}, 1, 0x02, 0},  // U+000D
    {{}, 0, 0, 0x0B},  // U+000E
    {{}, 0, 0, 0x0C},  // U+000F
    {{}, 0, 0, 0x0D},  // U+0010
    {{}, 0, 0, 0x0E},  // U+0011
    {{}, 0, 0, 0x0F},  // U+0012
    {{}, 0, 0, 0x10},  // U+0013
    {{}, 0, 0, 0x11},  // U+0014
    {{}, 0, 0, 0x12},  // U+0015
    {{}, 0, 0, 0x13},  // U+0016
    {{}, 0, 0, 0x14},  // U+0017
    {{}, 0, 0, 0x15},  // U+0018
    {{}, 0, 0, 0x16},  // U+0019
    {{}, 0, 0, 0x17},  // U+001A
    {{}, 0, 0, 0x18},  // U+001B
    {{}, 0, 0, 0x19},  // U+001C
    {{}, 0, 0, 0x1A},  // U+001D
    {{}, 0, 0, 0x1B},  // U+001E
    {{}, 0, 0, 0x1C},  // U+001F
    {{0x07}, 1, 0x02, 0},  // U+0020
    {{0x09}, 1, 0x02, 0},  // U+0021
    {{0x0A}, 1, 0x02, 0},  // U+0022
    {{0x0C}, 1, 0x02, 0},  // U+0023
    {{0x0E}, 1, 0x02, 0},  // U+0024
    {{0x10}, 1, 0x02, 0},  // U+0025
    {{0x12}, 1, 0x02, 0},  // U+0026
    {{}, 0, 0, 0x80},  // U+0027
    {{0x14}, 1, 0x02, 0},  // U+0028
    {{0x16}, 1, 0x02, 0},  // U+0029
    {{0x18}, 1, 0x02, 0},  // U+002A
    {{0x2C}, 1, 0x02, 0},  // U+002B
    {{0x1A}, 1, 0x02, 0},  // U+002C
    {{}, 0, 0, 0x82},  // U+002D
    {{0x1C}, 1, 0x02, 0},  // U+002E
    {{0x1E}, 1, 0x02, 0},  // U+002F
    {{0x36}, 1, 0x02, 0},  // U+0030
    {{0x38}, 1, 0x02, 0},  // U+0031
    {{0x3A}, 1, 0x02, 0},  // U+0032
    {{0x3C}, 1, 0x02, 0},  // U+0033
    {{0x3E}, 1, 0x02, 0},  // U+0034
    {{0x40}, 1, 0x02, 0},  // U+0035
    {{0x42}, 1, 0x02, 0},  // U+0036
    {{0x44}, 1, 0x02, 0},  // U+0037
    {{0x46}, 1, 0x02, 0},  // U+0038
    {{0x48}, 1, 0x02, 0},  // U+0039
    {{0x20}, 1, 0x02, 0},  // U+003A
    {{0x22}, 1, 0x02, 0},  // U+003B
    {{0x2E}, 1, 0x02, 0},  // U+003C
    {{0x30}, 1, 0x02, 0},  // U+003D
    {{0x32}, 1, 0x02, 0},  // U+003E
    {{0x24}, 1, 0x02, 0},  // U+003F
    {{0x26}, 1, 0x02, 0},  // U+0040
    {{0x4A}, 1, 0x02, 0},  // U+0041
    {{0x4C}, 1, 0x02, 0},  // U+0042
    {{0x4D}, 1, 0x02, 0},  // U+0043
    {{0x4F}, 1, 0x02, 0},  // U+0044
    {{0x51}, 1, 0x02, 0},  // U+0045
    {{0x53}, 1, 0x02, 0},  // U+0046
    {{0x55}, 1, 0x02, 0},  // U+0047
    {{0x57}, 1, 0x02, 0},  // U+0048
    {{0x59}, 1, 0x02, 0},  // U+0049
    {{0x5B}, 1, 0x02, 0},  // U+004A
    {{0x5C}, 1, 0x02, 0},  // U+004B
    {{0x5E}, 1, 0x02, 0},  // U+004C
    {{0x60}, 1, 0x02, 0},  // U+004D
    {{0x62}, 1, 0x02, 0},  // U+004E
    {{0x64}, 1, 0x02, 0},  // U+004F
    {{0x66}, 1, 0x02, 0},  // U+0050
    {{0x68}, 1, 0x02, 0},  // U+0051
    {{0x69}, 1, 0x02, 0},  // U+0052
    {{0x6B}, 1, 0x02, 0},  // U+0053
    {{0x6D}, 1, 0x02, 0},  // U+0054
    {{0x6F}, 1, 0x02, 0},  // U+0055
    {{0x71}, 1, 0x02, 0},  // U+0056
    {{0x73}, 1, 0x02, 0},  // U+0057
    {{0x75}, 1, 0x02, 0},  // U+0058
    {{0x76}, 1, 0x02, 0},  // U+0059
    {{0x78}, 1, 0x02, 0},  // U+005A
    {{0x27}, 1, 0x02, 0},  // U+005B
    {{0x29}, 1, 0x02, 0},  // U+005C
    {{0x2A}, 1, 0x02, 0},  // U+005D
    {{0x2B, 0x02}, 1, 0x02, 0},  // U+005E
    {{0x2B, 0x03}, 1, 0x02, 0},  // U+005F
    {{0x2B, 0x07}, 1, 0x02, 0},  // U+0060
    {{0x4A}, 1, 0x02, 0},  // U+0061
    {{0x4C}, 1, 0x02, 0},  // U+0062
    {{0x4D}, 1, 0x02, 0},  // U+0063
    {{0x4F}, 1, 0x02, 0},  // U+0064
    {{0x51}, 1, 0x02, 0},  // U+0065
    {{0x53}, 1, 0x02, 0},  // U+0066
    {{0x55}, 1, 0x02, 0},  // U+0067
    {{0x57}, 1, 0x02, 0},  // U+0068
    {{0x59}, 1, 0x02, 0},  // U+0069
    {{0x5B}, 1, 0x02, 0},  // U+006A
    {{0x5C}, 1, 0x02, 0},  // U+006B
    {{0x5E}, 1, 0x02, 0},  // U+006C
    {{0x60}, 1, 0x02, 0},  // U+006D
    {{0x62}, 1, 0x02, 0},  // U+006E
    {{0x64}, 1, 0x02, 0},  // U+006F
    {{0x66}, 1, 0x02, 0},  // U+0070
    {{0x68}, 1, 0x02, 0},  // U+0071
    {{0x69}, 1, 0x02, 0},  // U+0072
    {{0x6B}, 1, 0x02, 0},  // U+0073
    {{0x6D}, 1, 0x02, 0},  // U+0074
    {{0x6F}, 1, 0x02, 0},  // U+0075
    {{0x71}, 1, 0x02, 0},  // U+0076
    {{0x73}, 1, 0x02, 0},  // U+0077
    {{0x75}, 1, 0x02, 0},  // U+0078
    {{0x76}, 1, 0x02, 0},  // U+0079
    {{0x78}, 1, 0x02, 0},  // U+007A
    {{0x2B, 0x09}, 1, 0x02, 0},  // U+007B
    {{0x2B, 0x0B}, 1, 0x02, 0},  // U+007C
    {{0x2B, 0x0D}, 1, 0x02, 0},  // U+007D
    {{0x2B, 0x0F}, 1, 0x02, 0},  // U+007E
    {{}, 0, 0, 0x1D},  // U+007F
    {{}, 0, 0, 0x1E},  // U+0080
    {{}, 0, 0, 0x1F},  // U+0081
    {{}, 0, 0, 0x20},  // U+0082
    {{}, 0, 0, 0x21},  // U+0083
    {{}, 0, 0, 0x22},  // U+0084
    {{}, 0, 0, 0x23},  // U+0085
    {{}, 0, 0, 0x24},  // U+0086
    {{}, 0, 0, 0x25},  // U+0087
    {{}, 0, 0, 0x26},  // U+0088
    {{}, 0, 0, 0x27},  // U+0089
    {{}, 0, 0, 0x28},  // U+008A
    {{}, 0, 0, 0x29},  // U+008B
    {{}, 0, 0, 0x2A},  // U+008C
    {{}, 0, 0, 0x2B},  // U+008D
    {{}, 0, 0, 0x2C},  // U+008E
    {{}, 0, 0, 0x2D},  // U+008F
    {{}, 0, 0, 0x2E},  // U+0090
    {{}, 0, 0, 0x2F},  // U+0091
    {{}, 0, 0, 0x30},  // U+0092
    {{}, 0, 0, 0x31},  // U+0093
    {{}, 0, 0, 0x32},  // U+0094
    {{}, 0, 0, 0x33},  // U+0095
    {{}, 0, 0, 0x34},  // U+0096
    {{}, 0, 0, 0x35},  // U+0097
    {{}, 0, 0, 0x36},  // U+0098
    {{}, 0, 0, 0x37},  // U+0099
    {{}, 0, 0, 0x38},  // U+009A
    {{}, 0, 0, 0x39},  // U+009B
    {{}, 0, 0, 0x3A},  // U+009C
    {{}, 0, 0, 0x3B},  // U+009D
    {{}, 0, 0, 0x3C},  // U+009E
    {{}, 0, 0, 0x3D},  // U+009F
    {{0x08, 0x02}, 1, 0x02, 0},  // U+00A0
    {{0x2B, 0x10}, 1, 0x02, 0},  // U+00A1
    {{0x34, 0xA6}, 1, 0x02, 0},  // U+00A2
    {{0x34, 0xA7}, 1, 0x02, 0},  // U+00A3
    {{0x34, 0xA8}, 1, 0x02, 0},  // U+00A4
    {{0x34, 0xA9}, 1, 0x02, 0},  // U+00A5
    {{0x2B, 0x11}, 1, 0x02, 0},  // U+00A6
    {{0x34, 0xAA}, 1, 0x02, 0},  // U+00A7
    {{0x2B, 0x12}, 1, 0x02, 0},  // U+00A8
    {{0x34, 0xAB}, 1, 0x02, 0},  // U+00A9
    {{0x4A}, 1, 0x03, 0},  // U+00AA
    {{0x33, 0x05}, 1, 0x02, 0},  // U+00AB
    {{0x34, 0xAC}, 1, 0x02, 0},  // U+00AC
    {{}, 0, 0, 0x83},  // U+00AD
    {{0x34, 0xAD}, 1, 0x02, 0},  // U+00AE
    {{0x2B, 0x13}, 1, 0x02, 0},  // U+00AF
    {{0x34, 0xAE}, 1, 0x02, 0},  // U+00B0
    {{0x33, 0x04}, 1, 0x02, 0},  // U+00B1
    {{0x3A}, 1, 0x02, 0},  // U+00B2
    {{0x3C}, 1, 0x02, 0},  // U+00B3
    {{0x2B, 0x14}, 1, 0x02, 0},  // U+00B4
    {{0x34, 0xAF}, 1, 0x02, 0},  // U+00B5
    {{0x34, 0xB0}, 1, 0x02, 0},  // U+00B6
    {{0x34, 0xB1}, 1, 0x02, 0},  // U+00B7
    {{0x2B, 0x15}, 1, 0x02, 0},  // U+00B8
    {{0x38}, 1, 0x02, 0},  // U+00B9
    {{0x64}, 1, 0x03, 0},  // U+00BA
    {{0x33, 0x07}, 1, 0x02, 0},  // U+00BB
    {{0x37, 0x12}, 1, 0x02, 0},  // U+00BC
    {{0x37, 0x16}, 1, 0x02, 0},  // U+00BD
    {{0x37, 0x1A}, 1, 0x02, 0},  // U+00BE
    {{0x2B, 0x16}, 1, 0x02, 0},  // U+00BF
    {{0x4A}, 1, 0x0F, 0},  // U+00C0
    {{0x4A}, 1, 0x0E, 0},  // U+00C1
    {{0x4A}, 1, 0x12, 0},  // U+00C2
    {{0x4A}, 1, 0x19, 0},  // U+00C3
    {{0x4A}, 1, 0x13, 0},  // U+00C4
    {{0x4A}, 1, 0x1A, 0},  // U+00C5
    {{0x4A, 0x51}, 2, 0x02, 0},  // U+00C6
    {{0x4D}, 1, 0x1C, 0},  // U+00C7
    {{0x51}, 1, 0x0F, 0},  // U+00C8
    {{0x51}, 1, 0x0E, 0},  // U+00C9
    {{0x51}, 1, 0x12, 0},  // U+00CA
    {{0x51}, 1, 0x13, 0},  // U+00CB
    {{0x59}, 1, 0x0F, 0},  // U+00CC
    {{0x59}, 1, 0x0E, 0},  // U+00CD
    {{0x59}, 1, 0x12, 0},  // U+00CE
    {{0x59}, 1, 0x13, 0},  // U+00CF
    {{0x4F}, 1, 0x68, 0},  // U+00D0
    {{0x62}, 1, 0x19, 0},  // U+00D1
    {{0x64}, 1, 0x0F, 0},  // U+00D2
    {{0x64}, 1, 0x0E, 0},  // U+00D3
    {{0x64}, 1, 0x12, 0},  // U+00D4
    {{0x64}, 1, 0x19, 0},  // U+00D5
    {{0x64}, 1, 0x13, 0},  // U+00D6
    {{0x33, 0x09}, 1, 0x02, 0},  // U+00D7
    {{0x64}, 1, 0x21, 0},  // U+00D8
    {{0x6F}, 1, 0x0F, 0},  // U+00D9
    {{0x6F}, 1, 0x0E, 0},  // U+00DA
    {{0x6F}, 1, 0x12, 0},  // U+00DB
    {{0x6F}, 1, 0x13, 0},  // U+00DC
    {{0x76}, 1, 0x0E, 0},  // U+00DD
    {{0x6D, 0x57}, 2, 0x02, 0},  // U+00DE
    {{0x6B, 0x6B}, 2, 0x02, 0},  // U+00DF
    {{0x4A}, 1, 0x0F, 0},  // U+00E0
    {{0x4A}, 1, 0x0E, 0},  // U+00E1
    {{0x4A}, 1, 0x12, 0},  // U+00E2
    {{0x4A}, 1, 0x19, 0},  // U+00E3
    {{0x4A}, 1, 0x13, 0},  // U+00E4
    {{0x4A}, 1, 0x1A, 0},  // U+00E5
    {{0x4A, 0x51}, 2, 0x02, 0},  // U+00E6
    {{0x4D}, 1, 0x1C, 0},  // U+00E7
    {{0x51}, 1, 0x0F, 0},  // U+00E8
    {{0x51}, 1, 0x0E, 0},  // U+00E9
    {{0x51}, 1, 0x12, 0},  // U+00EA
    {{0x51}, 1, 0x13, 0},  // U+00EB
    {{0x59}, 1, 0x0F, 0},  // U+00EC
    {{0x59}, 1, 0x0E, 0},  // U+00ED
    {{0x59}, 1, 0x12, 0},  // U+00EE
    {{0x59}, 1, 0x13, 0},  // U+00EF
    {{0x4F}, 1, 0x68, 0},  // U+00F0
    {{0x62}, 1, 0x19, 0},  // U+00F1
    {{0x64}, 1, 0x0F, 0},  // U+00F2
    {{0x64}, 1, 0x0E, 0},  // U+00F3
    {{0x64}, 1, 0x12, 0},  // U+00F4
    {{0x64}, 1, 0x19, 0},  // U+00F5
    {{0x64}, 1, 0x13, 0},  // U+00F6
    {{0x33, 0x0A}, 1, 0x02, 0},  // U+00F7
    {{0x64}, 1, 0x21, 0},  // U+00F8
    {{0x6F}, 1, 0x0F, 0},  // U+00F9
    {{0x6F}, 1, 0x0E, 0},  // U+00FA
    {{0x6F}, 1, 0x12, 0},  // U+00FB
    {{0x6F}, 1, 0x13, 0},  // U+00FC
    {{0x76}, 1, 0x0E, 0},  // U+00FD
    {{0x6D, 0x57}, 2, 0x02, 0},  // U+00FE
    {{0x76}, 1, 0x13, 0},  // U+00FF
};

// U+0410-U+042F (and their lower case): inline codes from the format notes. Only М, и, р
// occur in a key Access wrote; the alphabet runs on in the same pattern.
constexpr TextCode kCyrillic[32] = {
    {{0x79, 0x2F}, 1, 0x02, 0},  // А
    {{0x79, 0x30}, 1, 0x02, 0},  // Б
    {{0x79, 0x31}, 1, 0x02, 0},  // В
    {{0x79, 0x32}, 1, 0x02, 0},  // Г
    {{0x79, 0x33}, 1, 0x02, 0},  // Д
    {{0x79, 0x36}, 1, 0x02, 0},  // Е
    {{0x79, 0x38}, 1, 0x02, 0},  // Ж
    {{0x79, 0x39}, 1, 0x02, 0},  // З
    {{0x79, 0x3B}, 1, 0x02, 0},  // И
    {{0x79, 0x3E}, 1, 0x02, 0},  // Й
    {{0x79, 0x40}, 1, 0x02, 0},  // К
    {{0x79, 0x41}, 1, 0x02, 0},  // Л
    {{0x79, 0x43}, 1, 0x02, 0},  // М
    {{0x79, 0x44}, 1, 0x02, 0},  // Н
    {{0x79, 0x46}, 1, 0x02, 0},  // О
    {{0x79, 0x47}, 1, 0x02, 0},  // П
    {{0x79, 0x48}, 1, 0x02, 0},  // Р
    {{0x79, 0x49}, 1, 0x02, 0},  // С
    {{0x79, 0x4A}, 1, 0x02, 0},  // Т
    {{0x79, 0x4D}, 1, 0x02, 0},  // У
    {{0x79, 0x50}, 1, 0x02, 0},  // Ф
    {{0x79, 0x51}, 1, 0x02, 0},  // Х
    {{0x79, 0x52}, 1, 0x02, 0},  // Ц
    {{0x79, 0x53}, 1, 0x02, 0},  // Ч
    {{0x79, 0x55}, 1, 0x02, 0},  // Ш
    {{0x79, 0x56}, 1, 0x02, 0},  // Щ
    {{0x79, 0x57}, 1, 0x02, 0},  // Ъ
    {{0x79, 0x58}, 1, 0x02, 0},  // Ы
    {{0x79, 0x59}, 1, 0x02, 0},  // Ь
    {{0x79, 0x5A}, 1, 0x02, 0},  // Э
    {{0x79, 0x5B}, 1, 0x02, 0},  // Ю
    {{0x79, 0x5C}, 1, 0x02, 0},  // Я
};

constexpr TextCode kYo{{0x79, 0x36}, 1, 0x13, 0};  // Ё: Е plus an extra code

const TextCode* CodeOf(char32_t c) {
  if (c >= 0x01 && c <= 0xFF) return &kLatin1[c - 1];
  if (c >= 0x0410 && c <= 0x042F) return &kCyrillic[c - 0x0410];
  if (c >= 0x0430 && c <= 0x044F) return &kCyrillic[c - 0x0430];
  if (c == 0x0401 || c == 0x0451) return &kYo;
  return nullptr;
}

void AppendInline(const TextCode& code, std::vector<std::uint8_t>& out) {
  for (const std::uint8_t b : code.bytes) {
    if (b != 0) out.push_back(b);
  }
}

std::string_view WithoutTrailingSpaces(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

bool AppendTextKey(std::string_view value, bool ascending, std::vector<std::uint8_t>& key) {
  if (!ascending) return false;  // no descending text key was seen written
  value = WithoutTrailingSpaces(value);
  std::vector<std::uint8_t> inline_codes;
  std::vector<std::uint8_t> extras;
  std::vector<std::uint8_t> specials;
  std::size_t characters = 0;
  std::size_t inline_characters = 0;
  bool expanded = false;  // a character of two inline codes so far
  for (std::size_t pos = 0; pos < value.size();) {
    const TextCode* code = CodeOf(core::NextUtf8(value, pos));
    if (!code || ++characters > kMaxCharacters) return false;
    if (code->units == 0) {
      // Placed by the count of inline characters before it; whether a character of two
      // inline codes counts once or twice was never seen.
      if (expanded) return false;
      const std::size_t place = 0x8000 | (7 + 4 * inline_characters);
      specials.insert(specials.end(), {static_cast<std::uint8_t>(place >> 8), static_cast<std::uint8_t>(place),
                                       0x06, code->special});
      continue;
    }
    AppendInline(*code, inline_codes);
    extras.push_back(code->extra);
    expanded = expanded || code->units > 1;
    ++inline_characters;
  }
  while (!extras.empty() && extras.back() == kNoExtra) extras.pop_back();
  key.push_back(kPresentAscending);
  key.insert(key.end(), inline_codes.begin(), inline_codes.end());
  key.push_back(kEndText);
  key.insert(key.end(), extras.begin(), extras.end());
  if (!specials.empty()) {
    key.insert(key.end(), {kEndText, kEndText, kEndText});
    key.insert(key.end(), specials.begin(), specials.end());
  }
  key.push_back(kEndKey);
  return true;
}

}  // namespace jet
