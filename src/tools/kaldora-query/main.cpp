// kaldora-query: reads a Jet database from the command line.
#include <cstdio>
#include <exception>
#include <string>

#include "commands.h"
#include "jet/errors.h"

namespace {

struct Command {
  const char* name;
  const char* usage;
  int (*run)(const query_tool::Arguments& args);
};

constexpr Command kCommands[] = {
    {"tables", "tables FILE [--password PW]      user table names, one a line", query_tool::RunTables},
    {"dump", "dump FILE TABLE [--password PW]  the table as CSV (UTF-8, LF line ends)",
     query_tool::RunDump},
};

void PrintUsage() {
  std::fputs("usage: kaldora-query COMMAND ...\n", stderr);
  for (const Command& c : kCommands) std::fprintf(stderr, "  kaldora-query %s\n", c.usage);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = query_tool::Utf8Arguments(argc, argv);
  if (args.size() < 2) {
    PrintUsage();
    return 2;
  }
  for (const Command& command : kCommands) {
    if (args[1] != command.name) continue;
    try {
      return command.run(query_tool::Arguments(args.begin() + 2, args.end()));
    } catch (const query_tool::UsageError& e) {
      std::fprintf(stderr, "kaldora-query: %s\nusage: kaldora-query %s\n", e.message.c_str(), command.usage);
      return 2;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kaldora-query: %s\n", e.what());
      return 1;
    }
  }
  std::fprintf(stderr, "kaldora-query: unknown command \"%s\"\n", args[1].c_str());
  PrintUsage();
  return 2;
}
