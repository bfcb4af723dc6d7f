// kaldora-query: reads a Jet database from the command line.
#include <cstdio>
#include <exception>
#include <string>

#include "commands.h"
#include "jet/errors.h"

namespace {

// `usage` follows the program name both in the full listing and after a command's own usage error,
// so it starts with the command name; its further lines carry their own indent.
struct Command {
  const char* name;
  const char* usage;
  int (*run)(const query_tool::Arguments& args);
};

// Both the dispatch in main and the usage listing walk this table, so an entry here is all they
// need to know a command, and its place sets the listing's order.
constexpr Command kCommands[] = {
    {"tables", "tables FILE [--password PW]      user table names, one a line", query_tool::RunTables},
    {"dump", "dump FILE TABLE [--password PW]  the table as CSV (UTF-8, LF line ends)",
     query_tool::RunDump},
    {"cities",
     "cities FILE [--country T] [--country-code T] [--city T] [--city-code T] [--password PW]\n"
     "      the city codes whose four columns begin with the texts given, as the city window lists them",
     query_tool::RunCities},
    {"operators",
     "operators FILE [--def D] [--number N] [--operator T] [--region T] [--password PW]\n"
     "      the operator window's search; D and N are the digits typed into its 3 and 7 places from\n"
     "      the left (\"91\" leaves the third place empty and is rejected; a blank is an empty place)",
     query_tool::RunOperators},
};

void PrintUsage(std::FILE* out) {
  std::fputs("usage: kaldora-query COMMAND ...\n", out);
  for (const Command& c : kCommands) std::fprintf(out, "  kaldora-query %s\n", c.usage);
}

}  // namespace

// Exit codes: 0 for help, 2 for a usage error or an unknown command, 1 for any other standard
// exception, otherwise what the command returns.
int main(int argc, char** argv) {
  std::vector<std::string> args = query_tool::Utf8Arguments(argc, argv);
  if (args.size() < 2) {
    PrintUsage(stderr);
    return 2;
  }
  if (args[1] == "--help" || args[1] == "-h") {
    PrintUsage(stdout);
    return 0;
  }
  for (const Command& command : kCommands) {
    if (args[1] != command.name) continue;
    try {
      // The size check above makes begin() + 2 valid; with no further arguments the range is
      // empty. "kaldora-query dump a.mdb T" passes {"a.mdb", "T"}.
      return command.run(query_tool::Arguments(args.begin() + 2, args.end()));
    } catch (const query_tool::UsageError& e) {
      // Shows only the usage of the command that was named, not the whole listing.
      std::fprintf(stderr, "kaldora-query: %s\nusage: kaldora-query %s\n", e.message.c_str(), command.usage);
      return 2;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kaldora-query: %s\n", e.what());
      return 1;
    }
  }
  std::fprintf(stderr, "kaldora-query: unknown command \"%s\"\n", args[1].c_str());
  PrintUsage(stderr);
  return 2;
}
