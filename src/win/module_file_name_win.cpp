#include "win/module_file_name_win.h"

#include <windows.h>

namespace win {

std::wstring ModuleFileName() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A full buffer means the name may have been cut: try a larger one.
    if (n < path.size() || path.size() >= 32768) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace win
