// A column of a table, as its definition declares it.
#pragma once

#include <cstdint>
#include <string>

#include "jet/value.h"

namespace jet {

struct Column {
  std::string name;  // UTF-8
  ColumnType type{};
  std::uint8_t raw_type = 0;  // the code as stored (types we do not know keep theirs)
  std::uint16_t number = 0;   // column number within the row layout
  std::uint16_t length = 0;   // declared length in bytes (text: J4 bytes = 2 x characters)
  bool fixed = false;
  bool autonumber = false;
  bool nullable = true;
  std::uint8_t precision = 0;  // Numeric only
  std::uint8_t scale = 0;      // Numeric only
  std::uint8_t flags = 0;      // descriptor flags as stored (0x01 fixed, 0x04 autonumber, ...)
};

}  // namespace jet
