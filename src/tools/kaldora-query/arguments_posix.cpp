/*
 * Copies the arguments unchanged, with the program's name still first.
 */
#include "commands.h"

namespace query_tool {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace query_tool
