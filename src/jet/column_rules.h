// What a column descriptor of a table definition may hold: a type the format has, stored in
// the fixed area or the variable table as that type allows, with the length it implies, and
// a column number and variable slot no other column has.
#pragma once

#include <cstdint>

#include "jet/table_def.h"

namespace jet {

// Throws FormatError (damaged file) naming the definition's page and the column for the
// first descriptor of `def` the format cannot have. `def` is as read, before its columns are
// put in number order.
void CheckColumnDescriptors(const TableDef& def, Version version);

}  // namespace jet
