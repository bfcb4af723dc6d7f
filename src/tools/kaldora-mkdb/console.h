// The platform's side of the command line: the arguments as UTF-8, and a console that shows
// the UTF-8 messages.
#pragma once

#include <string>
#include <vector>

namespace mkdb_tool {

// The arguments after the program's name.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Makes std::cout and std::cerr show their UTF-8 text right on a console, leaving the
// console's code page as it was (the script that runs the program reads its own lines in
// it); written to a file or a pipe, the text stays UTF-8.
void ShowUtf8OnConsole();

}  // namespace mkdb_tool
