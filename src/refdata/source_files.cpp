/*
 * Reads an input file whole into memory, turning a failure to open or read it into an ImportError,
 * and makes the callback that logs how its text was decoded.
 */
#include "refdata/source_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "refdata/import_error.h"

namespace refdata {

std::string ReadWholeFile(const std::string& path) {
  // The u8string makes the path take the name as UTF-8 whatever the platform's narrow encoding;
  // binary mode keeps the line ends as stored.
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())),
                   std::ios::binary);
  if (!in) throw ImportError("не открыть файл «" + path + "»");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw ImportError("не прочитать файл «" + path + "»");
  return bytes;
}

std::function<void(const DecodedText&)> EncodingNoteOn(std::ostream& log, const std::string& file) {
  return [&log, &file](const DecodedText& decoded) {
    log << file + ": кодировка " + DescribeEncoding(decoded) +
               (decoded.byte_order_mark ? " (с BOM)" : "") + "\n";
  };
}

}  // namespace refdata
