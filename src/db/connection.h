// The program's single database connection: a connection string in, an open engine out.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "db/connection_string.h"
#include "jet/database.h"

namespace db {

class Connection {
 public:
  void set_connection_string(std::string text);
  const std::string& connection_string() const { return connection_string_; }

  // Parses the connection string and opens its "Data Source" read-only through the engine
  // with its "Jet OLEDB:Database Password", closing what was open before. Throws jet::Error
  // (jet::IoError for an empty "Data Source"), or ConnectionStringError for a malformed
  // connection string, on failure; the connection then stays closed.
  void Open();
  void Close();
  bool connected() const { return database_ != nullptr; }

  // The open database. A connection that is closed first tries to open itself with the
  // connection string it holds (and throws as Open does). Re-reads the file when another
  // program has changed it since the last call.
  jet::Database& database();

 private:
  std::string connection_string_;
  std::unique_ptr<jet::Database> database_;
};

}  // namespace db
