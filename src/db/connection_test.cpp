#include "db/connection.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "testing/test_files.h"

namespace db {
namespace {

using testing_support::TestFile;

TEST(Connection, OpensTheDataSourceWithItsPassword) {
  SKIP_WITHOUT_TEST_FILES();
  Connection connection;
  connection.set_connection_string(
      ComposeConnectionString(TestFile("jet4-password-2000.mdb"), "password"));
  connection.Open();
  EXPECT_TRUE(connection.connected());
  EXPECT_EQ(connection.database().TableNames(), std::vector<std::string>{"Table1"});
  // Close drops only the engine and keeps the connection string, which is what the reopening below
  // relies on.
  connection.Close();
  EXPECT_FALSE(connection.connected());
  // A closed connection opens itself when asked for its database.
  EXPECT_EQ(connection.database().TableNames().size(), 1u);
  EXPECT_TRUE(connection.connected());
}

TEST(Connection, FailuresLeaveItClosed) {
  SKIP_WITHOUT_TEST_FILES();
  struct Case {
    std::string text;
    const char* what;
  } cases[] = {
      {ComposeConnectionString(TestFile("jet4-password-2000.mdb"), "wrong"), "wrong password"},
      {ComposeConnectionString(TestFile("missing.mdb"), ""), "missing file"},
      {ComposeConnectionString("", ""), "empty path"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + TestFile("jet4-nopw-2000.mdb"),
       "unterminated quote"},
  };
  for (const Case& c : cases) {
    Connection connection;
    connection.set_connection_string(ComposeConnectionString(TestFile("jet4-nopw-2000.mdb"), ""));
    connection.Open();
    connection.set_connection_string(c.text);
    EXPECT_ANY_THROW(connection.Open()) << c.what;
    EXPECT_FALSE(connection.connected()) << c.what;
  }
}

TEST(Connection, HostilePathOpensOnlyTheFileItNames) {
  SKIP_WITHOUT_TEST_FILES();
  // A file name that tries to point the connection elsewhere is taken as a file name.
  Connection connection;
  connection.set_connection_string(ComposeConnectionString(
      TestFile("missing.mdb;Data Source=" + TestFile("jet4-nopw-2000.mdb")), ""));
  // The semicolon makes the composer enclose the whole path, so it names one missing file, even
  // though the file written after "Data Source=" exists.
  EXPECT_THROW(connection.Open(), jet::IoError);
}

}  // namespace
}  // namespace db
