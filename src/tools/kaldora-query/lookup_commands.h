// kaldora-query's lookup commands: the same searches as the program's two lookup windows.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kaldora_query {

// `args` are the arguments after the command name. Output goes to `out` as CSV (the grid's
// visible columns, its headers first), messages to `err`. Returns the process exit code:
// 0 found (or nothing found), 1 a failed search (an input message or an opening error),
// 2 a usage error.
int RunCitiesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunOperatorsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char kCitiesUsage[];
extern const char kOperatorsUsage[];

}  // namespace kaldora_query
