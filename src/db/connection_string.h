// The OLE DB connection string of the program's database: composed from the database
// path and password, and read back by the connection.
//
// Quoting follows the OLE DB connection-string rules: a value holding a semicolon, a quote
// or leading or trailing blanks is enclosed in double quotes with each inner double quote
// doubled, or in single quotes when it holds double quotes but no single quote. The
// password is always enclosed in double quotes. So neither value can add or change a
// setting. Strings are UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.h"

namespace db {

// A connection string that cannot be read.
class ConnectionStringError : public core::Error {
 public:
  using core::Error::Error;
};

// The value as it is written after "name=": bare when it needs no quotes.
std::string QuoteConnectionValue(std::string_view value);
// The value enclosed in double quotes, inner double quotes doubled ("" when empty).
std::string DoubleQuoteConnectionValue(std::string_view value);

// The 18 settings of the program's connection string, in order, with `path` as
// "Data Source" and `password` as "Jet OLEDB:Database Password".
std::string ComposeConnectionString(std::string_view path, std::string_view password);

// The settings of a connection string in order, names as written (blanks around them
// trimmed) and values unquoted. Empty settings (";;") are skipped. Throws
// ConnectionStringError on a setting without "=" or a name, an unterminated quote, text
// after a closing quote, or a quote inside a bare value.
std::vector<std::pair<std::string, std::string>> ParseConnectionString(std::string_view text);

struct ConnectionTarget {
  std::string data_source;
  std::string password;
};

// "Data Source" and "Jet OLEDB:Database Password" of a connection string (names compare
// case-insensitively; the last one written counts; missing ones are empty). Throws as
// ParseConnectionString does.
ConnectionTarget ReadConnectionTarget(std::string_view text);

}  // namespace db
