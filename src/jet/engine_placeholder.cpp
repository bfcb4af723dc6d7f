// Stands in for the engine's entry points until the reader is built into the tree; delete
// this file when it is.
#include "jet/database.h"

namespace jet {

std::unique_ptr<Database> Database::Open(const std::string&, std::string_view) {
  throw IoError("the database engine is not built in");
}

}  // namespace jet
