// A source file of the reference database that cannot be read or yields nothing.
#pragma once

#include "core/error.h"

namespace refdata {

class ImportError : public core::Error {
 public:
  using core::Error::Error;
};

}  // namespace refdata
