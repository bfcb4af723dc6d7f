// kaldora-query: reads a Jet database from the command line.
#include <cstdio>
#include <exception>
#include <string>

#include "commands.h"
#include "lookup/error_text.h"

namespace {

// `usage` follows the program name both in the full listing and after a command's own usage error,
// so it starts with the command name; its further lines carry their own indent.
struct Command {
  const char* name;
  const char* usage;
  int (*run)(const query_tool::Arguments& args);
};

constexpr Command kCommands[] = {
    {"tables", "tables ФАЙЛ [--password ПАРОЛЬ]  имена таблиц базы, по одному в строке",
     query_tool::RunTables},
    {"dump", "dump ФАЙЛ ТАБЛИЦА [--password ПАРОЛЬ]  таблица в виде CSV (UTF-8, строки через LF)",
     query_tool::RunDump},
    {"cities",
     "cities ФАЙЛ [--country Т] [--country-code Т] [--city Т] [--city-code Т] [--password ПАРОЛЬ]\n"
     "      коды городов, у которых четыре столбца начинаются с данных текстов, как в окне городов",
     query_tool::RunCities},
    {"operators",
     "operators ФАЙЛ [--def D] [--number N] [--operator Т] [--region Т] [--password ПАРОЛЬ]\n"
     "      поиск окна операторов; D и N - цифры, набранные в его 3 и 7 позиций слева\n"
     "      (\"91\" оставляет третью позицию пустой и отклоняется; пробел - пустая позиция)",
     query_tool::RunOperators},
};

std::string Usage() {
  std::string text = "Запуск: kaldora-query КОМАНДА ...\n";
  for (const Command& c : kCommands) text += std::string("  kaldora-query ") + c.usage + "\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = query_tool::Utf8Arguments(argc, argv);
  if (args.size() < 2) {
    query_tool::WriteMessage(stderr, Usage());
    return 2;
  }
  if (args[1] == "--help" || args[1] == "-h") {
    query_tool::WriteMessage(stdout, Usage());
    return 0;
  }
  for (const Command& command : kCommands) {
    if (args[1] != command.name) continue;
    try {
      return command.run(query_tool::Arguments(args.begin() + 2, args.end()));
    } catch (const query_tool::UsageError& e) {
      query_tool::WriteMessage(stderr, "kaldora-query: " + e.message + "\nЗапуск: kaldora-query " +
                                           command.usage + "\n");
      return 2;
    } catch (const std::exception& e) {
      query_tool::WriteMessage(
          stderr,
          "kaldora-query: " + lookup::ErrorText(e, query_tool::DatabaseFileArgument()) + "\n");
      return 1;
    }
  }
  query_tool::WriteMessage(stderr,
                           "kaldora-query: неизвестная команда \"" + args[1] + "\"\n" + Usage());
  return 2;
}
