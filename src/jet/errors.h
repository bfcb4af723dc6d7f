// Errors raised by the database engine. what() is a clear English text that names the
// problem; it never holds a password.
#pragma once

#include <string>

#include "core/error.h"

namespace jet {

class Error : public core::Error {
 public:
  using core::Error::Error;
};

// The file is not a Jet database, or is malformed, truncated or unsupported.
class FormatError : public Error {
 public:
  using Error::Error;
};

// The file is no Jet database at all (another kind of file, or too short to be one).
class NotJetFileError : public FormatError {
 public:
  using FormatError::FormatError;
};

// A structure the engine follows (a page, a map, a chain, a definition) does not agree with
// what the file says of it; `what` names it and the page.
inline FormatError DamagedFileError(const std::string& what) {
  return FormatError("The file is damaged or truncated: " + what);
}

// The database password does not match.
class PasswordError : public Error {
 public:
  using Error::Error;
};

// The file cannot be opened or read.
class IoError : public Error {
 public:
  using Error::Error;
};

// The file changed on disk while it was open (its size or time).
class FileChangedError : public IoError {
 public:
  explicit FileChangedError(const std::string& path)
      : IoError("The database file \"" + path + "\" was changed by another program while open") {}
};

// A table or column that the file does not have.
class NotFoundError : public Error {
 public:
  using Error::Error;
};

}  // namespace jet
