/*
 * Passes arguments and messages on byte for byte; argv[0] is kept, so the program's name comes
 * first.
 */
#include <cstdio>

#include "commands.h"

namespace query_tool {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void WriteMessage(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace query_tool
