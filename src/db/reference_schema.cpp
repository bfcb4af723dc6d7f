/*
 * Builds the column descriptions of two tables as plain data: each call returns a new vector that
 * the caller owns, with no state shared between calls.
 */
#include "db/reference_schema.h"

namespace db {

// Both code columns are text, unlike the integer Код of the operator table, so a leading zero in a
// code can be kept.
std::vector<FieldDef> CityCodeFields() {
  // Designators must follow the order in which FieldDef declares its members, or the list won't
  // compile; a member left out, such as size on a non-text field, takes its default.
  return {
      {.name = "Key", .kind = FieldKind::kAutoIncrement, .visible = false, .header = ""},
      {.name = "Страна",
       .kind = FieldKind::kText,
       .size = 40,
       .header = "Страна",
       .display_width = 30},
      {.name = "Город",
       .kind = FieldKind::kText,
       .size = 50,
       .header = "Город",
       .display_width = 30},
      {.name = "Код_страны",
       .kind = FieldKind::kText,
       .size = 10,
       .header = "Код страны",
       .display_width = 10},
      {.name = "Код_города",
       .kind = FieldKind::kText,
       .size = 20,
       .header = "Код города",
       .display_width = 10},
  };
}

// Stored and calculated fields share one list, told apart by the calculated flag.
std::vector<FieldDef> OperatorCodeFields() {
  // Дата and Data are two fields: the first is a hidden date-time, the second a calculated text
  // that carries the heading "Дата", so a lookup by name must not mix them up.
  return {
      {.name = "Код1", .kind = FieldKind::kAutoIncrement, .visible = false, .header = ""},
      {.name = "Округ",
       .kind = FieldKind::kText,
       .size = 50,
       .header = "Округ",
       .display_width = 15},
      {.name = "Оператор",
       .kind = FieldKind::kText,
       .size = 50,
       .header = "Оператор",
       .display_width = 15},
      {.name = "Регион",
       .kind = FieldKind::kText,
       .size = 50,
       .header = "Регион",
       .display_width = 15},
      {.name = "Код", .kind = FieldKind::kInteger, .header = "Код", .display_width = 5},
      {.name = "Номер1", .kind = FieldKind::kInteger, .visible = false, .header = "Номера с"},
      {.name = "Номер2", .kind = FieldKind::kInteger, .visible = false, .header = "Номер по"},
      {.name = "Дата", .kind = FieldKind::kDateTime, .visible = false, .header = ""},
      {.name = "Numer",
       .kind = FieldKind::kText,
       .size = 20,
       .header = "Номера",
       .display_width = 15,
       .calculated = true},
      {.name = "Data",
       .kind = FieldKind::kText,
       .size = 20,
       .header = "Дата",
       .display_width = 10,
       .calculated = true},
  };
}

}  // namespace db
