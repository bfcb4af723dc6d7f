// The files around a build of the reference database: which arguments would have it destroy
// or misread a file, the fresh name it writes under, and the dates files carry.
#pragma once

#include <filesystem>
#include <string>

#include "jet/value.h"
#include "refdata/reference_database.h"

namespace refdata {

// UTF-8 text to a path and back.
std::filesystem::path PathOf(const std::string& utf8);
std::string Utf8Of(const std::filesystem::path& path);

// Throws ArgumentError when an input is not a regular file (a directory, a FIFO or a device
// would be misread or read for ever), or the output is a directory or one of the inputs
// (the database carried over from excepted: it is read before it is replaced).
void CheckArguments(const ReferenceSources& sources, const std::string& out_path);

// A name beside `out` that no file has, nor the writer's own temporary beside it.
std::filesystem::path FreshNameBeside(const std::filesystem::path& out);

// Moves the complete new database `fresh` into place at `out` (named `out_path` in the
// message). Throws ImportError, leaving `fresh` where it is.
void MoveIntoPlace(const std::filesystem::path& fresh, const std::filesystem::path& out,
                   const std::string& out_path);

// The day (local time) a file was last changed, as a Jet date. Throws ImportError.
jet::DateTime LastChangedDay(const std::string& path);

// A Jet date as "YYYY-MM-DD".
std::string IsoDate(jet::DateTime date);

}  // namespace refdata
