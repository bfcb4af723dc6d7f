#include "jet/text.h"

#include "jet/byte_reader.h"
#include "jet/code_pages.h"
#include "jet/utf8.h"

namespace jet {

namespace {

// UTF-16 units into a buffer sized beforehand: no unit needs more than three bytes, since
// a surrogate pair (two units) needs four. Pairs are joined; a lone surrogate is U+FFFD.
class Utf16Writer {
 public:
  explicit Utf16Writer(char* p) : p_(p) {}
  void Unit(char16_t unit) {
    if (unit < 0x80 && pending_ == 0) {
      *p_++ = static_cast<char>(unit);
      return;
    }
    if (pending_ != 0) {
      if (unit >= 0xDC00 && unit < 0xE000) {
        p_ = PutScalarUtf8(p_, 0x10000 + ((pending_ - 0xD800) << 10) + (unit - 0xDC00));
        pending_ = 0;
        return;
      }
      p_ = PutScalarUtf8(p_, 0xFFFD);
      pending_ = 0;
      if (unit < 0x80) return Unit(unit);
    }
    if (unit >= 0xD800 && unit < 0xDC00) {
      pending_ = unit;
    } else if (unit >= 0xDC00 && unit < 0xE000) {
      p_ = PutScalarUtf8(p_, 0xFFFD);
    } else {
      p_ = PutScalarUtf8(p_, unit);
    }
  }
  char* Finish() {
    if (pending_ != 0) p_ = PutScalarUtf8(p_, 0xFFFD);
    pending_ = 0;
    return p_;
  }

 private:
  char* p_;
  char32_t pending_ = 0;
};

// Units 0..`units` of UCS-2 text at `p`. One pass with a branch per unit, which for the
// texts of one column the processor soon predicts well; the pairing logic takes over only
// from the first surrogate on, as texts with them are rare.
char* PutUcs2(char* p, const std::uint8_t* data, std::size_t units) {
  for (std::size_t i = 0; i < units; ++i) {
    const char32_t unit = LoadU16(data + 2 * i);
    if (unit < 0x80) {
      *p++ = static_cast<char>(unit);
    } else if (unit < 0x800) {  // PutScalarUtf8's forms, spelled out: it would test again
      *p++ = static_cast<char>(0xC0 | (unit >> 6));
      *p++ = static_cast<char>(0x80 | (unit & 0x3F));
    } else if (unit - 0xD800 >= 0x800) {
      *p++ = static_cast<char>(0xE0 | (unit >> 12));
      *p++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      Utf16Writer w(p);
      for (; i < units; ++i) w.Unit(static_cast<char16_t>(LoadU16(data + 2 * i)));
      return w.Finish();
    }
  }
  return p;
}

// The compressed form after its FF FE: one byte a unit, a 00 switching to two-byte units
// and back; a cut two-byte unit at the end is dropped.
char* PutCompressed(char* p, const std::uint8_t* data, std::size_t length) {
  Utf16Writer w(p);
  bool compressed = true;
  std::size_t i = 2;
  while (i < length) {
    if (data[i] == 0x00) {
      compressed = !compressed;
      ++i;
    } else if (compressed) {
      w.Unit(data[i]);
      ++i;
    } else {
      if (i + 1 >= length) break;
      w.Unit(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
      i += 2;
    }
  }
  return w.Finish();
}

// Grows `out` by room for `units` units and returns where to write.
char* Room(std::string& out, std::size_t units) {
  const std::size_t at = out.size();
  out.resize(at + 3 * units + 4);
  return out.data() + at;
}

void Trim(std::string& out, const char* end) { out.resize(static_cast<std::size_t>(end - out.data())); }

// The common case: compressed text that is all ASCII, copied in one go.
bool AllAsciiWithoutZero(const std::uint8_t* data, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (data[i] == 0 || data[i] >= 0x80) return false;
  }
  return true;
}

// Texts up to this many stored bytes are encoded on the stack and copied into the string
// once: cheaper than sizing the string first (its resize writes every byte twice). Every
// Text column fits (255 characters).
constexpr std::size_t kStackTextBytes = 512;

}  // namespace

void AppendUcs2AsUtf8(std::string& out, const std::uint8_t* data, std::size_t length) {
  const std::size_t units = length / 2;
  if (length <= kStackTextBytes) {
    char buffer[3 * kStackTextBytes / 2];
    out.append(buffer, PutUcs2(buffer, data, units));
    return;
  }
  // Room for exactly what the units need (a surrogate counts three bytes, so a pair gets six
  // for four): a long memo gets no more memory than it needs.
  std::size_t bytes = units;
  for (std::size_t i = 0; i < units; ++i) {
    const std::uint16_t unit = LoadU16(data + 2 * i);
    bytes += (unit >= 0x80) + (unit >= 0x800);
  }
  const std::size_t at = out.size();
  out.resize(at + bytes);
  Trim(out, PutUcs2(out.data() + at, data, units));
}

void DecodeJet4TextInto(std::string& out, const std::uint8_t* data, std::size_t length) {
  if (!IsCompressedJet4Text(data, length)) {
    if (length <= kStackTextBytes) {
      char buffer[3 * kStackTextBytes / 2];
      out.assign(buffer, PutUcs2(buffer, data, length / 2));
      return;
    }
    out.clear();
    AppendUcs2AsUtf8(out, data, length);
    return;
  }
  out.clear();
  if (AllAsciiWithoutZero(data + 2, length - 2)) {
    out.assign(reinterpret_cast<const char*>(data + 2), length - 2);
    return;
  }
  if (length <= kStackTextBytes) {
    char buffer[2 * kStackTextBytes];
    out.assign(buffer, PutCompressed(buffer, data, length));
    return;
  }
  // Every input byte yields at most one unit.
  Trim(out, PutCompressed(Room(out, length), data, length));
}

std::string DecodeJet4Text(const std::uint8_t* data, std::size_t length) {
  std::string out;
  DecodeJet4TextInto(out, data, length);
  return out;
}

void DecodeCodePageTextInto(std::string& out, const std::uint8_t* data, std::size_t length,
                            std::uint16_t code_page) {
  const char16_t* high = CodePageHighHalf(code_page);
  if (high == nullptr) high = CodePageHighHalf(1252);
  out.clear();
  char* p = Room(out, length);
  for (std::size_t i = 0; i < length; ++i) {
    std::uint8_t b = data[i];
    if (b < 0x80) {
      *p++ = static_cast<char>(b);
      continue;
    }
    char32_t c = high[b - 0x80];
    if (c == 0) c = b < 0xA0 ? b : 0xFFFD;
    p = PutScalarUtf8(p, c);
  }
  Trim(out, p);
}

std::string DecodeCodePageText(const std::uint8_t* data, std::size_t length,
                               std::uint16_t code_page) {
  std::string out;
  DecodeCodePageTextInto(out, data, length, code_page);
  return out;
}

char32_t FoldCase(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A pairs upper/lower as even/odd, except in two runs shifted by one.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (c == 0x178) return 0xFF;
    return (c & 1) ? c : c + 1;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
  if (c >= 0x388 && c <= 0x38A) return c + 0x25;
  if (c == 0x386) return 0x3AC;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 0x3F;
  if (c == 0x3C2) return 0x3C3;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0x460 && c <= 0x4BF) return (c & 1) ? c : c + 1;
  if (c == 0x4C0) return 0x4CF;
  if (c >= 0x4C1 && c <= 0x4CE) return (c & 1) ? c + 1 : c;
  if (c >= 0x4D0 && c <= 0x52F) return (c & 1) ? c : c + 1;
  if (c >= 0x531 && c <= 0x556) return c + 0x30;
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;
  return c;
}

CaseVariants OtherCasesOf(char32_t folded) {
  // Each of FoldCase's steps back from a folded letter; a candidate counts if it folds to it.
  static constexpr char32_t kSteps[] = {0x20, 0x50, 0x30, 0x25, 0x26, 0x40, 0x3F, 0x0F, 0x01};
  CaseVariants variants;
  const auto consider = [&](char32_t c) {
    if (c != folded && FoldCase(c) == folded) variants.code_points[variants.count++] = c;
  };
  for (const char32_t step : kSteps) {
    if (folded >= step) consider(folded - step);
  }
  if (folded == 0xFF) consider(0x178);
  return variants;
}

int CompareIgnoringCase(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[j]);
    char32_t fa = 0;
    char32_t fb = 0;
    if (ca < 0x80 && cb < 0x80) {  // the common case, without decoding
      fa = FoldCase(ca);
      fb = FoldCase(cb);
      ++i;
      ++j;
    } else {
      fa = FoldCase(NextUtf8(a, i));
      fb = FoldCase(NextUtf8(b, j));
    }
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) { return CompareIgnoringCase(a, b) == 0; }

char32_t FoldForSearch(char32_t c) {
  c = FoldCase(c);
  return c == 0x451 ? 0x435 : c;  // ё as е
}

CaseVariants OtherSearchFormsOf(char32_t folded) {
  CaseVariants variants = OtherCasesOf(folded);
  if (folded == 0x435) {
    variants.code_points[variants.count++] = 0x451;
    variants.code_points[variants.count++] = 0x401;
  }
  return variants;
}

std::string FoldForSearchUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) AppendUtf8(out, FoldForSearch(NextUtf8(text, i)));
  return out;
}

namespace {

// How far `text` and the search-folded `folded` agree: the ends reached in each.
void MatchFolded(std::string_view text, std::size_t& i, std::string_view folded, std::size_t& j) {
  while (i < text.size() && j < folded.size()) {
    const auto ct = static_cast<unsigned char>(text[i]);
    const auto cf = static_cast<unsigned char>(folded[j]);
    if (ct < 0x80 && cf < 0x80) {  // the common case, without decoding
      if (FoldCase(ct) != cf) return;
      ++i;
      ++j;
      continue;
    }
    const std::size_t i0 = i;
    const std::size_t j0 = j;
    if (FoldForSearch(NextUtf8(text, i)) != NextUtf8(folded, j)) {
      i = i0;
      j = j0;
      return;
    }
  }
}

}  // namespace

bool StartsWithFolded(std::string_view text, std::string_view folded_prefix) {
  std::size_t i = 0;
  std::size_t j = 0;
  MatchFolded(text, i, folded_prefix, j);
  return j == folded_prefix.size();
}

bool EqualsFolded(std::string_view text, std::string_view folded) {
  std::size_t i = 0;
  std::size_t j = 0;
  MatchFolded(text, i, folded, j);
  return i == text.size() && j == folded.size();
}

std::string FoldCaseUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) AppendUtf8(out, FoldCase(NextUtf8(text, i)));
  return out;
}

}  // namespace jet
