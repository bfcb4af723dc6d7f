// A database path that names no regular file is refused at once: opening a FIFO for reading
// would wait for a writer for ever, a directory or a device holds no database.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "jet/database.h"
#include "jet/errors.h"
#include "testing/mdbtools.h"

namespace jet {
namespace {

TEST(DatabasePath, APathThatIsNoFileIsRefusedWithoutWaiting) {
  const std::filesystem::path folder = testing_support::TempTestPath("not-a-file");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::vector<std::string> paths{folder.string()};
#ifdef _WIN32
  paths.push_back("NUL");
#else
  const std::string fifo = (folder / "fifo.mdb").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  paths.push_back(fifo);
  paths.push_back("/dev/zero");
#endif
  for (const std::string& path : paths) {
    try {
      Database::Open(path);
      ADD_FAILURE() << path << " opened";
    } catch (const IoError& e) {
      EXPECT_NE(std::string(e.what()).find("is not a file"), std::string::npos)
          << path << ": " << e.what();
    }
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace jet
