// The platform's side of the command line: the arguments as UTF-8, and a console that shows
// the UTF-8 messages.
#pragma once

#include <string>
#include <vector>

namespace mkdb_tool {

// The arguments after the program's name.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

}  // namespace mkdb_tool
