/*
 * Splits a command's words into a password and positional words, and keeps the first positional
 * word for the whole process, so an error report can still name the file once the parse result is
 * gone.
 */
#include <cstdio>
#include <stdexcept>

#include "commands.h"

namespace query_tool {

namespace {
std::string& database_file() {
  static std::string file;
  return file;
}
}  // namespace

const std::string& DatabaseFileArgument() { return database_file(); }

ParsedArguments ParseArguments(const Arguments& args) {
  ParsedArguments out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--password") {
      if (i + 1 >= args.size()) throw UsageError{"после --password нужно значение"};
      out.password = args[++i];
    } else if (a.rfind("--password=", 0) == 0) {
      // 11 is the length of "--password=", so "--password=ab" gives "ab" and a bare "--password="
      // gives a password that is set but empty.
      out.password = a.substr(11);
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      throw UsageError{"неизвестный ключ " + a};
    } else {
      out.positional.push_back(a);
    }
  }
  if (!out.positional.empty() && database_file().empty()) database_file() = out.positional[0];
  return out;
}

void WriteOut(std::string_view text) {
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
    throw std::runtime_error("не удаётся записать в стандартный вывод");
  }
}

}  // namespace query_tool
