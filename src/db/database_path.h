// Where the settings' database path points.
#pragma once

#include <string>
#include <string_view>

namespace db {

// A path beginning with the marker "..\" stands for the program's own folder: the marker
// is replaced by `program_folder` (which ends in a backslash). Any other path, and one
// shorter than the marker, is returned unchanged. UTF-8 or any ASCII-compatible text.
std::string ResolveDatabasePath(std::string_view stored_path, std::string_view program_folder);

}  // namespace db
