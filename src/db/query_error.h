// Errors raised by the query layer. what() is a Russian text fit for the program's default
// error report (the lookup windows show it as it stands).
#pragma once

#include "core/error.h"

namespace db {

class QueryError : public core::Error {
 public:
  using core::Error::Error;
};

// The query text does not parse; the text names the line, the position and what was expected.
class SyntaxError : public QueryError {
 public:
  using QueryError::QueryError;
};

// A LIKE pattern that cannot be read (an unclosed "[", a descending range).
class PatternError : public QueryError {
 public:
  using QueryError::QueryError;
};

// A field object whose column the result lacks or whose column kind does not suit it.
class FieldError : public QueryError {
 public:
  using QueryError::QueryError;
};

// A parameter the text does not name, or one the text names that has no value at opening;
// also a comparison of unlike kinds (text with a number).
class ParameterError : public QueryError {
 public:
  using QueryError::QueryError;
};

}  // namespace db
