// The root of every error the core (engine, queries, lookups, import, settings) throws on
// purpose: what() is a clear text fit to show as it stands. The standard library's own
// (bad_alloc, out_of_range for a misused index) stay what they are.
#pragma once

#include <stdexcept>

namespace core {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace core
