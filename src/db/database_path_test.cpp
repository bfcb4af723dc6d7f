/*
 * Checks, over a table of stored paths, that a leading "..\" is replaced by the program folder and
 * that a path without exactly that start comes back unchanged.
 */
#include "db/database_path.h"

#include <gtest/gtest.h>

namespace db {
namespace {

TEST(ResolveDatabasePath, MarkerStandsForTheProgramFolder) {
  const std::string folder = "C:\\Kaldora\\";
  struct Case {
    std::string stored, resolved;
  } cases[] = {
      {"..\\codes.mdb", "C:\\Kaldora\\codes.mdb"},
      {"..\\data\\codes.mdb", "C:\\Kaldora\\data\\codes.mdb"},
      {"..\\", "C:\\Kaldora\\"},
      {"..\\..\\x.mdb", "C:\\Kaldora\\..\\x.mdb"},
      {"..base.mdb", "..base.mdb"},
      {"../codes.mdb", "../codes.mdb"},
      {"..", ".."},
      {"", ""},
      {"D:\\db\\..\\codes.mdb", "D:\\db\\..\\codes.mdb"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResolveDatabasePath(c.stored, folder), c.resolved) << c.stored;
  // An empty folder still drops the marker, leaving the bare file name.
  EXPECT_EQ(ResolveDatabasePath("..\\codes.mdb", ""), "codes.mdb");
}

}  // namespace
}  // namespace db
