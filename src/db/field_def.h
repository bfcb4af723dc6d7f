// Field objects: the fixed set of result fields a query binds by name, with how a grid shows them.
#pragma once

#include <string>

namespace db {

enum class FieldKind {
  kText,           // any Text or Memo column, whatever its declared length
  kInteger,        // any Byte, Integer or Long Integer column, autonumber or not
  kAutoIncrement,  // the same columns as kInteger; read-only in the grid
  kDateTime,       // any date/time column
  kAny,            // any column at all (fields made from the result when none are defined)
};

struct FieldDef {
  std::string name;  // the column bound, or a calculated field's own name
  FieldKind kind = FieldKind::kText;
  int size = 0;  // characters, for text fields
  bool visible = true;
  std::string header;       // grid column title; empty shows `name`
  int display_width = 0;    // grid column width in characters; 0 lets the grid choose
  bool calculated = false;  // no column: filled per row by the query's calc handler (text)
};

}  // namespace db
