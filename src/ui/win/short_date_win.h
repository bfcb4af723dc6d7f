// Dates as the user's locale writes them.
#pragma once

#include <string>

namespace ui {

// The date in the user's short date format (UTF-8); ISO form if the system cannot format it.
std::string ShortDate(int year, int month, int day);

}  // namespace ui
