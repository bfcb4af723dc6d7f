// Times opening a database and reading every row of every user table, in this process:
// our engine beside mdbtools' library (libmdb) on the same file in the same run.
//
//   kaldora_bench_engine [--min-seconds S] [--password PW] FILE...
//
// Prints one line per file: "FILE ROWS OURS_MS LIBMDB_MS" (median milliseconds per pass;
// LIBMDB_MS is "-" when libmdb cannot open the file). scripts/bench-engine adds the other
// readers and the ratios.
// glib first: mdbtools.h includes it inside extern "C", where its C++ parts do not compile.
#include <glib.h>
#include <mdbtools.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "jet/database.h"

namespace {

using Clock = std::chrono::steady_clock;

// Where decoded values go, so the compiler cannot leave the decoding out.
volatile std::uint64_t g_sink = 0;

// Every value is decoded, into one value per column kept from row to row, as libmdb
// converts every column into the buffer bound to it.
std::uint64_t ReadAllOurs(const std::string& path, const std::string& password) {
  auto db = jet::Database::Open(path, password);
  std::uint64_t rows = 0;
  std::uint64_t sink = 0;
  std::vector<jet::Value> values;
  for (const std::string& name : db->TableNames()) {
    auto table = db->OpenTable(name);
    const std::size_t columns = table->columns().size();
    values.resize(columns);
    auto cursor = table->Rows();
    while (cursor->Next()) {
      ++rows;
      for (std::size_t i = 0; i < columns; ++i) {
        cursor->Read(i, values[i]);
        sink += values[i].index();
      }
    }
  }
  g_sink = g_sink + sink;
  return rows;
}

// -1 when libmdb cannot open the file.
std::int64_t ReadAllLibmdb(const std::string& path) {
  MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
  if (mdb == nullptr) return -1;
  std::int64_t rows = 0;
  if (mdb_read_catalog(mdb, MDB_TABLE) != nullptr) {
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
      auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
      if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry)) continue;
      MdbTableDef* table = mdb_read_table(entry);
      if (table == nullptr) continue;
      mdb_read_columns(table);
      mdb_rewind_table(table);
      std::vector<std::vector<char>> buffers(table->num_cols, std::vector<char>(MDB_BIND_SIZE));
      std::vector<int> lengths(table->num_cols);
      for (unsigned int c = 0; c < table->num_cols; ++c) {
        mdb_bind_column(table, static_cast<int>(c + 1), buffers[c].data(), &lengths[c]);
      }
      while (mdb_fetch_row(table)) ++rows;
      mdb_free_tabledef(table);
    }
  }
  mdb_close(mdb);
  return rows;
}

// Median milliseconds of one pass, repeated for at least `min_seconds` and 5 passes.
double MedianMs(const std::function<void()>& pass, double min_seconds) {
  pass();  // warm-up
  std::vector<double> times;
  const auto start = Clock::now();
  while (times.size() < 5 ||
         std::chrono::duration<double>(Clock::now() - start).count() < min_seconds) {
    const auto t0 = Clock::now();
    pass();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    if (times.size() >= 100000) break;
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  double min_seconds = 0.5;
  std::string password;
  bool ours_only = false;  // for profiling our side alone
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--min-seconds") == 0 && i + 1 < argc) {
      min_seconds = std::stod(argv[++i]);
    } else if (std::strcmp(argv[i], "--ours-only") == 0) {
      ours_only = true;
    } else if (std::strcmp(argv[i], "--password") == 0 && i + 1 < argc) {
      password = argv[++i];
    } else {
      files.emplace_back(argv[i]);
    }
  }
  if (files.empty()) {
    std::fprintf(
        stderr,
        "usage: kaldora_bench_engine [--min-seconds S] [--password PW] [--ours-only] FILE...\n");
    return 2;
  }
  int status = 0;
  for (const std::string& file : files) {
    try {
      const std::uint64_t rows = ReadAllOurs(file, password);
      const double ours = MedianMs([&] { ReadAllOurs(file, password); }, min_seconds);
      const std::int64_t libmdb_rows = ours_only ? -1 : ReadAllLibmdb(file);
      std::string libmdb = "-";
      if (libmdb_rows >= 0) {
        char text[32];
        std::snprintf(text, sizeof text, "%.4f",
                      MedianMs([&] { ReadAllLibmdb(file); }, min_seconds));
        libmdb = text;
        if (static_cast<std::uint64_t>(libmdb_rows) != rows) {
          std::fprintf(stderr, "%s: libmdb read %lld rows, we read %llu\n", file.c_str(),
                       static_cast<long long>(libmdb_rows), static_cast<unsigned long long>(rows));
        }
      }
      std::printf("%s %llu %.4f %s\n", file.c_str(), static_cast<unsigned long long>(rows), ours,
                  libmdb.c_str());
      std::fflush(stdout);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", file.c_str(), e.what());
      status = 1;
    }
  }
  return status;
}
