#include "db/connection.h"

// Placeholder until the connection is built.
namespace db {

std::string ComposeConnectionString(std::string_view, std::string_view) { return {}; }
void Connection::set_connection_string(std::string text) { connection_string_ = std::move(text); }
void Connection::Open() { throw jet::IoError("not implemented"); }
void Connection::Close() { database_.reset(); }
jet::Database& Connection::database() {
  if (!database_) Open();
  return *database_;
}

}  // namespace db
