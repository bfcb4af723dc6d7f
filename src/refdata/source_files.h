// The input lists as a build reads them: whole, and with a line on the log saying how their
// text was decoded.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "refdata/text_encoding.h"

namespace refdata {

// The bytes of a file named in UTF-8. Throws ImportError naming it.
std::string ReadWholeFile(const std::string& path);

// What a reader is given to say on `log` how `file` was decoded: its encoding, which lines
// were read in the other one, and whether it had a byte-order mark. `file` must outlive it.
std::function<void(const DecodedText&)> EncodingNoteOn(std::ostream& log, const std::string& file);

}  // namespace refdata
