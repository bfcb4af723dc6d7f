// The field objects of the reference database's two tables, in grid order.
#pragma once

#include <vector>

#include "db/field_def.h"

namespace db {

// Table1, city codes: Key (hidden), Страна, Город, Код_страны, Код_города.
std::vector<FieldDef> CityCodeFields();

// Table2, operator codes: Код1 (hidden), Округ, Оператор, Регион, Код, Номер1, Номер2, Дата
// (hidden) and the calculated Numer ("Номера") and Data ("Дата").
std::vector<FieldDef> OperatorCodeFields();

}  // namespace db
