// Values as text: the forms the command-line tools print and the program shows.
#pragma once

#include <cstddef>
#include <string>

#include "jet/value.h"

namespace jet {

// "YYYY-MM-DD HH:MM:SS", rounded to the second. The whole-number part of the day count
// (toward zero) is the day, the fraction's absolute value the time of day. A value
// outside years 1-9999 (or not a number) is printed as its day count.
std::string FormatDateTime(DateTime value);
void AppendDateTime(std::string& out, DateTime value);
// The same text at `p`, which has room for kDateTimeRoom bytes; returns its end.
inline constexpr std::size_t kDateTimeRoom = 32;
char* PutDateTime(char* p, DateTime value);
// Exact, with a dot; no trailing zeros after it and no dot for a whole amount ("-12.5").
std::string FormatCurrency(Currency value);
std::string FormatDecimal(const Decimal& value);
// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, upper case; the first three groups are read
// little-endian.
std::string FormatGuid(const Guid& value);
// Lower-case hex, two digits a byte.
std::string FormatHex(const Bytes& value);
// The shortest text that reads back as the same number.
std::string FormatFloat(float value);
std::string FormatDouble(double value);

// The plain text of a value: Null as "", Boolean as 1/0, the rest as above.
std::string FormatValue(const Value& value);

}  // namespace jet
