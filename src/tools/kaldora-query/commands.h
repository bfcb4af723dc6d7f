// The commands of kaldora-query. Each command gets the words after its name; it prints
// its result to standard output and returns the exit code. Errors it does not handle
// itself propagate as exceptions to main, which reports them.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/char_buffer.h"

namespace query_tool {

using Arguments = std::vector<std::string>;

// Thrown for a command line that does not fit the command; main prints the usage.
struct UsageError {
  std::string message;
};

// Positional words and the --password PW (or --password=PW) option.
struct ParsedArguments {
  std::vector<std::string> positional;
  std::optional<std::string> password;
};
// Any other word starting with "-" is a UsageError.
ParsedArguments ParseArguments(const Arguments& args);
// The first positional word ParseArguments met: the database file every command names
// first, for the error report. Empty before.
const std::string& DatabaseFileArgument();

// Writes all of `text` to standard output.
void WriteOut(std::string_view text);
// Writes a message for a person (usage, errors) to `stream` (stdout or stderr): UTF-8, or as
// wide text to a Windows console, whose code page may hold no Cyrillic.
void WriteMessage(std::FILE* stream, std::string_view text);

// Leaves `object` alive to the end of the process, which follows the output at once: the
// system takes the memory back in one go, much sooner than thousands of values freed one
// by one.
template <typename T>
T& KeptToExit(std::unique_ptr<T> object) {
  return *object.release();
}

// Output rows are gathered in one buffer and written whenever a row leaves this much in it:
// few writes, and little fresh memory for a short-lived process to fault in.
inline constexpr std::size_t kWriteAt = 16 * 1024;
inline constexpr std::size_t kOutputRoom = kWriteAt + 4096;
// Writes `out` and empties it once it holds kWriteAt bytes or more.
inline void WriteWhenFull(core::CharBuffer& out) {
  if (out.size() < kWriteAt) return;
  WriteOut(out.view());
  out.clear();
}

int RunTables(const Arguments& args);
int RunDump(const Arguments& args);
int RunCities(const Arguments& args);
int RunOperators(const Arguments& args);

// The program's arguments as UTF-8, and standard output set up for UTF-8 bytes.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

}  // namespace query_tool
