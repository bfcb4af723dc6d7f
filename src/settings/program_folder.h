// The program's folder, derived from the executable's full file name.
#pragma once

#include <string>
#include <string_view>

namespace settings {

// The text up to and including the last backslash of `module_path`, or empty when it has
// none. The whole path is used: long paths are not cut.
std::wstring FolderOfModulePath(std::wstring_view module_path);

}  // namespace settings
