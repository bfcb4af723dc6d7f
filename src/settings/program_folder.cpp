/*
 * Cuts a path after its last backslash, which stays so that a file name can be appended directly.
 */
#include "settings/program_folder.h"

namespace settings {

std::wstring FolderOfModulePath(std::wstring_view module_path) {
  std::size_t slash = module_path.rfind(L'\\');
  if (slash == std::wstring_view::npos) return {};
  return std::wstring(module_path.substr(0, slash + 1));
}

}  // namespace settings
