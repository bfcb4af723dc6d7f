#include "lookup/operator_columns.h"

#include <charconv>
#include <cstdio>

#include "db/date_parts.h"

namespace lookup {

namespace {

// Writes a range end's text at `p` (room for 20 characters) and returns its end.
char* PutRangeEnd(char* p, const jet::Value& value) {
  std::int64_t number = 0;
  if (const auto* i = std::get_if<std::int64_t>(&value)) number = *i;
  if (number >= 0 && number <= 9999999) {  // every subscriber number: seven places, filled
    auto rest = static_cast<std::uint32_t>(number);
    for (int place = 6; place >= 0; --place) {
      p[place] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
    return p + 7;
  }
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  const auto length = static_cast<std::size_t>(end - digits);
  // Too long for the seven places: shown whole, since a cut number would name another range.
  for (std::size_t pad = length; pad < 7; ++pad) *p++ = '0';
  for (const char* d = digits; d != end; ++d) *p++ = *d;
  return p;
}

// Room for both ends and the dash between them.
constexpr std::size_t kRangeRoom = 48;
char* PutNumberRange(char* p, const jet::Value& first, const jet::Value& last) {
  p = PutRangeEnd(p, first);
  *p++ = ' ';
  *p++ = '-';
  *p++ = ' ';
  return PutRangeEnd(p, last);
}

}  // namespace

void AppendNumberRange(std::string& out, const jet::Value& first, const jet::Value& last) {
  char text[kRangeRoom];
  out.append(text, PutNumberRange(text, first, last));
}

std::string FormatEntryDate(const jet::Value& date,
                            const std::function<std::string(int, int, int)>& format_date) {
  const auto* t = std::get_if<jet::DateTime>(&date);
  if (t == nullptr || t->days == 0) return " --- ";
  const db::DateParts p = db::SplitDate(*t);
  return format_date(p.year, p.month, p.day);
}

std::string IsoDate(int year, int month, int day) {
  if (year < 0 || year > 9999 || month < 0 || month > 99 || day < 0 || day > 99) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
  }
  // Written by hand: printf's format parsing cost more than the rest of a row's output.
  const char text[10] = {static_cast<char>('0' + year / 1000),
                         static_cast<char>('0' + year / 100 % 10),
                         static_cast<char>('0' + year / 10 % 10),
                         static_cast<char>('0' + year % 10),
                         '-',
                         static_cast<char>('0' + month / 10),
                         static_cast<char>('0' + month % 10),
                         '-',
                         static_cast<char>('0' + day / 10),
                         static_cast<char>('0' + day % 10)};
  return std::string(text, sizeof text);
}

}  // namespace lookup
