/*
 * Swaps a leading "..\" for the program folder as plain text, without touching the disk or
 * normalising the rest.
 */
#include "db/database_path.h"

namespace db {

std::string ResolveDatabasePath(std::string_view stored_path, std::string_view program_folder) {
  constexpr std::string_view kMarker = "..\\";
  if (stored_path.substr(0, kMarker.size()) != kMarker) return std::string(stored_path);
  return std::string(program_folder) + std::string(stored_path.substr(kMarker.size()));
}

}  // namespace db
