/*
 * Turns each kind of Value into text, with FormatValue choosing the formatter by the type the
 * variant holds. Currency and Decimal first become a plain string of digits, in which ScaledDigits
 * places the point, so no amount passes through floating point. Dates are written straight into a
 * buffer by PutDateTime, which the string-returning forms wrap; a date out of range falls back to
 * the text of its day count.
 */
#include "jet/value_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/calendar.h"

namespace jet {
namespace {

// Digits of an unsigned 128-bit number.
std::string Digits128(std::uint64_t high, std::uint64_t low) {
  // This also covers zero, for which the loop below would produce no digits at all.
  if (high == 0) return std::to_string(low);
  std::string digits;
  // Each pass takes off the last digit, so the digits come out in reverse. For high = 1, low = 0
  // (18446744073709551616) the first pass yields 6.
  while (high != 0 || low != 0) {
    // Divide (high:low) by 10 in 32-bit steps.
    std::uint32_t parts[4] = {
        static_cast<std::uint32_t>(high >> 32), static_cast<std::uint32_t>(high),
        static_cast<std::uint32_t>(low >> 32), static_cast<std::uint32_t>(low)};
    std::uint64_t rem = 0;
    for (auto& p : parts) {
      // `rem` is at most 9, so `cur / 10` fits in 32 bits and the cast below loses nothing.
      std::uint64_t cur = (rem << 32) | p;
      p = static_cast<std::uint32_t>(cur / 10);
      rem = cur % 10;
    }
    digits.push_back(static_cast<char>('0' + rem));
    high = (static_cast<std::uint64_t>(parts[0]) << 32) | parts[1];
    low = (static_cast<std::uint64_t>(parts[2]) << 32) | parts[3];
  }
  return std::string(digits.rbegin(), digits.rend());
}

// Places a decimal point `scale` digits from the right and trims the fraction.
std::string ScaledDigits(bool negative, std::string digits, unsigned scale) {
  // With scale 0 there is no fraction to trim, so the zeros of a whole number such as 100 stay.
  if (scale > 0) {
    // Pads so that at least one digit stands before the point: "5" with scale 5 becomes "000005",
    // then "0.00005".
    if (digits.size() <= scale) digits.insert(0, scale - digits.size() + 1, '0');
    std::size_t point = digits.size() - scale;
    std::size_t end = digits.size();
    while (end > point && digits[end - 1] == '0') --end;
    // `end` reaches `point` when the fraction is all zeros, and the dot is then dropped too.
    digits = end == point ? digits.substr(0, point)
                          : digits.substr(0, point) + "." + digits.substr(point, end - point);
  }
  // A negative zero is printed without its sign.
  if (negative && digits != "0") digits.insert(0, 1, '-');
  return digits;
}

template <typename T>
std::string ShortestText(T value) {
  // NaN and the infinities are spelled here, so their text does not depend on what to_chars would
  // write.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating NUL, so the end comes from the returned pointer.
  return std::string(buffer, result.ptr);
}

// `value` (0-99) as two digits.
char* PutTwo(char* p, unsigned value) {
  *p++ = static_cast<char>('0' + value / 10);
  *p++ = static_cast<char>('0' + value % 10);
  return p;
}

}  // namespace

char* PutDateTime(char* p, DateTime value) {
  double v = value.days;
  // Years 1-9999 lie within these day counts.
  if (!(v > -693594.0 && v < 2958466.0)) {
    // The test above is negated so that NaN, which fails both comparisons, comes here as well.
    const std::string text = FormatDouble(v);
    return std::copy(text.begin(), text.end(), p);
  }
  double whole = std::trunc(v);
  std::int64_t day = static_cast<std::int64_t>(whole);
  // For -1.1 the day is -1 and the fraction 0.1, or 8640 seconds: 02:24:00 on 1899-12-29.
  std::int64_t seconds = std::llround(std::fabs(v - whole) * 86400.0);
  // Rounding can give a full day: 0.99999999 becomes 86400 seconds, which must read as 00:00:00 of
  // the next day, not 24:00:00. The carry goes forward for negative days too, as the time of day
  // counts forward there.
  if (seconds >= 86400) {
    seconds -= 86400;
    day += 1;
  }
  const core::CivilDate date = core::CivilFromDays(day - core::kJetDayOf1970);
  const std::int64_t year = date.year;
  // YYYY-MM-DD hh:mm:ss (a second rounded up on 9999-12-31 makes the year 10000).
  if (year >= 0 && year <= 9999) {
    // Written in two halves to keep leading zeros: year 1 becomes "0001".
    p = PutTwo(p, static_cast<unsigned>(year / 100));
    p = PutTwo(p, static_cast<unsigned>(year % 100));
  } else {
    p = std::to_chars(p, p + 8, year).ptr;
  }
  *p++ = '-';
  p = PutTwo(p, date.month);
  *p++ = '-';
  p = PutTwo(p, date.day);
  *p++ = ' ';
  p = PutTwo(p, static_cast<unsigned>(seconds / 3600));
  *p++ = ':';
  p = PutTwo(p, static_cast<unsigned>(seconds / 60 % 60));
  *p++ = ':';
  return PutTwo(p, static_cast<unsigned>(seconds % 60));
}

void AppendDateTime(std::string& out, DateTime value) {
  char buffer[kDateTimeRoom];
  out.append(buffer, PutDateTime(buffer, value));
}

std::string FormatDateTime(DateTime value) {
  std::string out;
  AppendDateTime(out, value);
  return out;
}

std::string FormatCurrency(Currency value) {
  bool negative = value.scaled < 0;
  // The negation is done unsigned, because the smallest int64_t has no positive counterpart and
  // negating it as signed would overflow.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value.scaled)
                                     : static_cast<std::uint64_t>(value.scaled);
  return ScaledDigits(negative, std::to_string(magnitude), 4);
}

std::string FormatDecimal(const Decimal& value) {
  return ScaledDigits(value.negative, Digits128(value.high, value.low), value.scale);
}

std::string FormatGuid(const Guid& g) {
  const auto& b = g.bytes;
  char buffer[40];
  // The text is 38 characters and a NUL, which fits the buffer. The first three groups are read
  // backwards from the stored bytes, the last two in order.
  std::snprintf(buffer, sizeof buffer,
                "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[3],
                b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13],
                b[14], b[15]);
  return buffer;
}

std::string FormatHex(const Bytes& value) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(value.size() * 2);
  for (std::uint8_t b : value) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

std::string FormatFloat(float value) { return ShortestText(value); }
std::string FormatDouble(double value) { return ShortestText(value); }

std::string FormatValue(const Value& value) {
  // One overload for each alternative, each an exact match, so a bool is not taken for a number by
  // conversion.
  struct Visitor {
    std::string operator()(Null) const { return std::string(); }
    std::string operator()(bool b) const { return b ? "1" : "0"; }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(float f) const { return FormatFloat(f); }
    std::string operator()(double d) const { return FormatDouble(d); }
    std::string operator()(Currency c) const { return FormatCurrency(c); }
    std::string operator()(DateTime d) const { return FormatDateTime(d); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const Bytes& b) const { return FormatHex(b); }
    std::string operator()(const Guid& g) const { return FormatGuid(g); }
    std::string operator()(const Decimal& d) const { return FormatDecimal(d); }
  };
  return std::visit(Visitor{}, value);
}

}  // namespace jet
