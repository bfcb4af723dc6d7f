#include "parallel_dump.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "commands.h"
#include "csv_row_writer.h"

namespace query_tool {
namespace {

// Runs of 8 pages (32 KiB of a Jet 4 file) keep a few threads busy on a 10,000-row table;
// more threads gain little for a process that lasts milliseconds, on a machine others share.
constexpr std::size_t kPagesPerPart = 8;
constexpr unsigned kMaxThreads = 4;  // this one included
constexpr std::size_t kPartRoom = 2 * kPagesPerPart * 4096;  // enough for most parts' lines

// What one thread writes row by row keeps to cache lines of its own: shared lines would
// pass between the cores at every field.
constexpr std::size_t kCacheLine = 64;

// One part's lines, and where each row's line ends in them.
struct alignas(kCacheLine) PartText {
  core::CharBuffer text;
  std::vector<std::size_t> row_ends;
  std::exception_ptr error;  // the row after the last one stopped the part
  bool done = false;
};

class ParallelDump {
 public:
  ParallelDump(const jet::Table& table, std::vector<std::unique_ptr<jet::RowCursor>> parts, unsigned workers)
      : parts_(std::move(parts)), slots_(2 * (static_cast<std::size_t>(workers) + 1)),
        main_writer_(table.columns()) {
    // Memory taken here, not on the threads: a thread's first allocation costs it an arena
    // of its own.
    for (PartText& slot : slots_) {
      slot.text.Room(kPartRoom);
      slot.row_ends.reserve(kPagesPerPart * 256);  // rows of 16 bytes at least
    }
    writers_.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) writers_.emplace_back(table.columns());
    threads_.reserve(workers);
    try {
      for (unsigned i = 0; i < workers; ++i) {
        threads_.emplace_back([this, i] { Work(writers_[i].writer); });
      }
    } catch (...) {
      Stop();
      throw;
    }
  }
  ~ParallelDump() { Stop(); }
  ParallelDump(const ParallelDump&) = delete;
  ParallelDump& operator=(const ParallelDump&) = delete;

  void WriteAll(core::CharBuffer& out, std::size_t write_at) {
    for (std::size_t k = 0; k < parts_.size(); ++k) {
      PartText& part = slots_[k % slots_.size()];
      // Rather than wait, this thread formats parts too (writing falls behind meanwhile,
      // but never by more parts than there are slots).
      for (;;) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (part.done) break;
        std::size_t next = 0;
        if (!Take(next)) {
          part_done_.wait(lock, [&] { return part.done; });
          break;
        }
        lock.unlock();
        Format(next, main_writer_.writer);
      }
      // Whole rows only, and each time `out` would have reached `write_at` on one thread,
      // it and the rows since are written.
      const std::string_view text = part.text.view();
      std::size_t from = 0;
      for (const std::size_t end : part.row_ends) {
        if (out.size() + (end - from) < write_at) continue;
        WriteOut(out.view());
        out.clear();
        WriteOut(text.substr(from, end - from));
        from = end;
      }
      const std::size_t rows_end = part.row_ends.empty() ? 0 : part.row_ends.back();
      out.Append(text.substr(from, rows_end - from));
      if (part.error) std::rethrow_exception(part.error);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        part.done = false;
        ++written_;
      }
      slot_free_.notify_all();
    }
  }

 private:
  void Work(CsvRowWriter& writer) {
    for (;;) {
      std::size_t k = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        slot_free_.wait(lock, [&] { return stop_ || next_ >= parts_.size() || next_ < written_ + slots_.size(); });
        if (stop_ || !Take(k)) return;
      }
      Format(k, writer);
    }
  }

  // The next part, when one is left and its slot is free: a slot is free once the part that
  // held it is written, so at most 2 parts a thread wait in memory, however long the table.
  // Called with the mutex held.
  bool Take(std::size_t& k) {
    if (next_ >= parts_.size() || next_ >= written_ + slots_.size()) return false;
    k = next_++;
    return true;
  }

  void Format(std::size_t k, CsvRowWriter& writer) {
    PartText& part = slots_[k % slots_.size()];
    part.text.clear();
    part.row_ends.clear();
    part.error = nullptr;
    try {
      jet::RowCursor& rows = *parts_[k];
      while (rows.Next()) {
        writer.AppendRow(rows, part.text);
        part.row_ends.push_back(part.text.size());
      }
    } catch (...) {
      part.error = std::current_exception();
    }
    parts_[k].reset();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      part.done = true;
    }
    part_done_.notify_one();
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    slot_free_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
  }

  std::vector<std::unique_ptr<jet::RowCursor>> parts_;
  std::vector<PartText> slots_;  // part k in slot k % size
  struct alignas(kCacheLine) Writer {
    explicit Writer(const std::vector<jet::Column>& columns) : writer(columns) {}
    CsvRowWriter writer;
  };
  std::vector<Writer> writers_;  // one a thread
  Writer main_writer_;           // the writing thread's
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable part_done_;
  std::condition_variable slot_free_;
  std::size_t next_ = 0;     // the next part a thread takes
  std::size_t written_ = 0;  // parts written so far
  bool stop_ = false;
};

}  // namespace

bool DumpRowsInParallel(const jet::Table& table, core::CharBuffer& out, std::size_t write_at) {
  std::vector<std::unique_ptr<jet::RowCursor>> parts = table.PartRows(kPagesPerPart);
  if (parts.size() < 2) return false;
  const unsigned cores = std::thread::hardware_concurrency();  // reads a file: not for small tables
  if (cores < 2) return false;
  const auto workers = static_cast<unsigned>(std::min<std::size_t>({cores, kMaxThreads, parts.size()}) - 1);
  ParallelDump dump(table, std::move(parts), workers);
  dump.WriteAll(out, write_at);
  return true;
}

}  // namespace query_tool
