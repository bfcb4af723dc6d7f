// Measures how long the operator window takes from the release of Enter to the end of the
// grid's first paint of the result, over a given database: first with every field empty (the
// search that lists the most rows) again and again, then alternating with a search on an
// operator prefix, so that each result has another row count, then on prefixes that match few
// rows or none (the first screen takes a long scan). For each search it also says the longest
// the window took to answer, from Enter until the grid has every row: another thread sends it
// WM_NULL every few milliseconds. Not a test: scripts/bench-ui runs it.
//   bench_ui DATABASE.mdb [RUNS]
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "tests/e2e/harness_win.h"
#include "tests/lookup_windows/paint_probe_win.h"
#include "ui/win/data_grid_win.h"

namespace {

long long NowUs() {
  LARGE_INTEGER now = {}, frequency = {};
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return now.QuadPart * 1000000 / frequency.QuadPart;
}

// The longest a window takes to answer a message sent every few milliseconds, from a thread of
// its own: while the window's thread works, a sent message waits.
class StallWatch {
 public:
  explicit StallWatch(HWND window) : window_(window) {
    thread_ = CreateThread(nullptr, 0, &StallWatch::Run, this, 0, nullptr);
  }
  ~StallWatch() {
    stop_ = true;
    if (thread_ != nullptr) {
      WaitForSingleObject(thread_, INFINITE);
      CloseHandle(thread_);
    }
  }
  StallWatch(const StallWatch&) = delete;
  StallWatch& operator=(const StallWatch&) = delete;

  void Reset() { longest_us_ = 0; }
  double longest_ms() const { return static_cast<double>(longest_us_) / 1000.0; }

 private:
  static DWORD WINAPI Run(void* self) {
    auto& watch = *static_cast<StallWatch*>(self);
    while (!watch.stop_) {
      long long start = NowUs();
      DWORD_PTR result = 0;
      SendMessageTimeoutW(watch.window_, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
      long long took = NowUs() - start;
      if (took > watch.longest_us_) watch.longest_us_ = took;
      Sleep(2);
    }
    return 0;
  }

  HWND window_;
  HANDLE thread_ = nullptr;
  std::atomic<bool> stop_{false};
  std::atomic<long long> longest_us_{0};
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_ui DATABASE.mdb [RUNS]\n");
    return 2;
  }
  int runs = argc > 2 ? std::max(1, _wtoi(argv[2])) : 5;
  e2e::ProgramFolder folder;
  folder.UseDatabase(argv[1]);
  e2e::Program program(folder);
  HWND main = program.WaitForWindow(app::kMainWindowClass, nullptr);
  if (main == nullptr) {
    std::fprintf(stderr, "bench_ui: the program did not start\n");
    return 1;
  }
  e2e::Click(e2e::Child(main, app::kIdSpeedButton1));
  HWND form = program.WaitForWindow(L"TForm3", nullptr);
  if (form == nullptr) {
    std::fprintf(stderr, "bench_ui: no operator window\n");
    return 1;
  }
  HWND field = e2e::Children(form, L"Edit").at(2);  // Оператор
  HWND list = e2e::Children(form, WC_LISTVIEWW).at(0);
  e2e::PaintProbe probe(form);
  if (!probe.hooked()) {
    std::fprintf(stderr, "bench_ui: paint_probe.dll could not be hooked in\n");
    return 1;
  }
  StallWatch stalls(form);
  double all_ms = 0;  // from posting Enter until the grid has every row, as seen from here
  // One search from Enter, waiting until the grid has all its rows; false when no paint came.
  auto search = [&](double& ms, int& rows) {
    if (!probe.Reset(list)) return false;
    long long start = NowUs();
    stalls.Reset();
    e2e::Key(field, VK_RETURN);
    long long us = 0;
    bool done = e2e::WaitUntil(
        [&] {
          us = probe.LatencyUs(list);
          return us > 0;
        },
        120000);
    done = done &&
           e2e::WaitUntil([&] { return e2e::Send(list, ui::kGridMessageFetching) == 0; }, 120000);
    all_ms = static_cast<double>(NowUs() - start) / 1000.0;
    rows = static_cast<int>(e2e::Send(list, LVM_GETITEMCOUNT));
    ms = static_cast<double>(us) / 1000.0;
    return done;
  };
  auto report = [](const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%s  min %.1f ms  median %.1f ms  max %.1f ms\n", what, ms.front(),
                ms[ms.size() / 2], ms.back());
  };
  // `count` searches, the field holding text(i) for the i-th; false when one had no paint.
  // The summary line is named `label`, or by the row count when that is empty.
  int rows = 0;
  auto series = [&](const std::string& label, int count, const wchar_t* (*text)(int)) {
    std::vector<double> all, longest;
    for (int i = 0; i < count; ++i) {
      SetWindowTextW(field, text(i));
      double ms = 0;
      if (!search(ms, rows)) return false;
      all.push_back(ms);
      longest.push_back(stalls.longest_ms());
      std::printf("%s%srun %d: %.1f ms (%d rows, all after %.0f ms, longest stall %.1f ms)\n",
                  label.c_str(), label.empty() ? "" : " ", i + 1, ms, rows, all_ms,
                  longest.back());
    }
    std::string name = label.empty() ? "rows " + std::to_string(rows) : label;
    report(name.c_str(), all);
    report((name + " longest stall").c_str(), longest);
    return true;
  };
  if (!series("", runs, [](int) { return L""; }) ||
      !series("alternating", 2 * runs, [](int i) { return i % 2 == 0 ? L"ПАО" : L""; }) ||
      !series("few rows", runs, [](int) { return L"АО \"Вайнах"; }) ||
      !series("no row", runs, [](int) { return L"Щщщ"; })) {
    std::fprintf(stderr, "bench_ui: no paint after the search\n");
    return 1;
  }
  program.End(main);
  return 0;
}
