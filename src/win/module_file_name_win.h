// The executable's full file name, however long.
#pragma once

#include <string>

namespace win {

std::wstring ModuleFileName();

}  // namespace win
