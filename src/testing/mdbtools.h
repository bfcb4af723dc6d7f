// Test helper: runs the mdbtools command-line readers as an independent oracle.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace testing_support {

// Standard output of a shell command, or nullopt when mdbtools is not installed (always
// so in the Windows build, whose tests run under Wine).
inline std::optional<std::string> RunMdbTool(const std::string& command) {
#if defined(_WIN32)
  (void)command;
  return std::nullopt;
#else
  if (std::system("command -v mdb-export >/dev/null 2>&1") != 0) return std::nullopt;
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  if (pclose(pipe) != 0) output += "\n(exit status not 0)";
  return output;
#endif
}

// mdb-export of a table as CSV lines, dates as YYYY-MM-DD HH:MM:SS.
inline std::optional<std::vector<std::string>> ExportLines(const std::filesystem::path& file,
                                                           const std::string& table) {
  auto text =
      RunMdbTool("mdb-export -T '%Y-%m-%d %H:%M:%S' '" + file.string() + "' '" + table + "' 2>&1");
  if (!text) return std::nullopt;
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text->size()) {
    std::size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    lines.push_back(text->substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A fresh path in a temporary folder of this test process's own, so test programs that
// run at the same time never share a file; `name` is UTF-8.
inline std::filesystem::path TempTestPath(const std::string& name) {
  struct Folder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("kaldora-tests-" + std::to_string(std::random_device{}()));
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  const std::filesystem::path& dir = folder.path;
  std::filesystem::path p = dir / std::filesystem::path(std::u8string(name.begin(), name.end()));
  std::filesystem::remove(p);
  return p;
}

// A fresh TempTestPath holding exactly `bytes`.
inline std::filesystem::path WriteTempFile(const std::string& name, const std::string& bytes) {
  const std::filesystem::path p = TempTestPath(name);
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

// The path as UTF-8, the form the project's interfaces take.
inline std::string Utf8Path(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

}  // namespace testing_support
