/*
 * Keeps the connection string apart from the open engine: storing a new string leaves an open
 * database as it is until the next Open.
 */
#include "db/connection.h"

namespace db {

void Connection::set_connection_string(std::string text) { connection_string_ = std::move(text); }

void Connection::Open() {
  // Closed before anything is parsed, so a throw below leaves nothing open.
  Close();
  ConnectionTarget target = ReadConnectionTarget(connection_string_);
  if (target.data_source.empty()) throw jet::IoError("no database file is named");
  database_ = jet::Database::Open(target.data_source, target.password);
}

void Connection::Close() { database_.reset(); }

jet::Database& Connection::database() {
  if (!database_) {
    Open();
  } else {
    database_->Refresh();
  }
  return *database_;
}

}  // namespace db
