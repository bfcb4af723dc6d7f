#include "jet/text.h"

#include "core/code_pages.h"
#include "core/utf8.h"
#include "jet/byte_reader.h"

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
        p_ = core::PutScalarUtf8(p_, 0x10000 + ((pending_ - 0xD800) << 10) + (unit - 0xDC00));
        pending_ = 0;
        return;
      }
      p_ = core::PutScalarUtf8(p_, 0xFFFD);
      pending_ = 0;
      if (unit < 0x80) return Unit(unit);
    }
    if (unit >= 0xD800 && unit < 0xDC00) {
      pending_ = unit;
    } else if (unit >= 0xDC00 && unit < 0xE000) {
      p_ = core::PutScalarUtf8(p_, 0xFFFD);
    } else {
      p_ = core::PutScalarUtf8(p_, unit);
    }
  }
  char* Finish() {
    if (pending_ != 0) p_ = core::PutScalarUtf8(p_, 0xFFFD);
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

void Trim(std::string& out, const char* end) {
  out.resize(static_cast<std::size_t>(end - out.data()));
}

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

}  // namespace jet
