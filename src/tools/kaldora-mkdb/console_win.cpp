// The narrow argv is in the ANSI code page: the wide command line keeps every character.
#include <windows.h>
#include <shellapi.h>

#include "console.h"
#include "win/text_win.h"

namespace mkdb_tool {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  SetConsoleOutputCP(CP_UTF8);
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> out;
  for (int i = 1; i < count; ++i) out.push_back(win::FromWide(wide[i]));
  LocalFree(wide);
  return out;
}

}  // namespace mkdb_tool
