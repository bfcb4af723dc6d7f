#include "console.h"

namespace mkdb_tool {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void ShowUtf8OnConsole() {}  // terminals take UTF-8 as it is

}  // namespace mkdb_tool
