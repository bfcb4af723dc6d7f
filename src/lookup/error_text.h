// What the user reads when an error reaches them: a Russian text that says what went wrong
// with which file and what to do next, the error's own technical text on a line below.
// The program's error report and both command-line tools show errors through it.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace lookup {

// `database_path` is the file the error concerns (empty when none is named). Texts the
// core already writes in Russian (query errors) are shown as they are. No text holds a
// password: the engine's never do.
std::string ErrorText(const std::exception& error, std::string_view database_path);

}  // namespace lookup
