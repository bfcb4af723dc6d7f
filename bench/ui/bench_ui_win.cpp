// Measures how long the operator window takes from the release of Enter to the end of the
// grid's first paint of the result, over a given database, for each search the window can
// make: DEF code and number, DEF code alone, number alone, an operator prefix, a region
// prefix, every field empty (every row); then alternating every row with an operator prefix,
// so that each result has another row count, and prefixes that match few rows or none (the
// first screen takes a long scan). For each search it also says the longest the window took
// to answer, from Enter until the grid has every row: another thread sends it WM_NULL every
// few milliseconds. Not a test: scripts/bench-ui runs it.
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
#include "ui/win/grid_probe_win.h"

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
  HWND form = program.OpenByButton(main, app::kIdSpeedButton1, L"TForm3");
  if (form == nullptr) {
    std::fprintf(stderr, "bench_ui: no operator window\n");
    return 1;
  }
  std::vector<HWND> edits = e2e::Children(form, L"Edit");  // DEF, number, operator, region
  HWND def = edits.at(0), number = edits.at(1), field = edits.at(2), region = edits.at(3);
  HWND list = e2e::Children(form, WC_LISTVIEWW).at(0);
  e2e::PaintProbe probe(form);
  if (!probe.hooked()) {
    std::fprintf(stderr, "bench_ui: paint_probe.dll could not be hooked in\n");
    return 1;
  }
  StallWatch stalls(form);
  double all_ms = 0;     // from posting Enter until the grid has every row, as seen from here
  int painted_rows = 0;  // the grid's rows as its first paint was seen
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
          if (us > 0) painted_rows = static_cast<int>(e2e::Send(list, LVM_GETITEMCOUNT));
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
  auto report = [](const std::string& what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%s  min %.1f ms  median %.1f ms  max %.1f ms\n", what.c_str(), ms.front(),
                ms[ms.size() / 2], ms.back());
  };
  // A masked field cleared and given `digits` from its first position; false when it does not
  // show them.
  auto fill_masked = [](HWND edit, const std::wstring& digits) {
    std::wstring shown(e2e::Text(edit).size(), L'+');
    e2e::Post(edit, EM_SETSEL, 0, -1);
    e2e::Key(edit, VK_DELETE);
    e2e::TypeText(edit, digits);
    for (std::size_t i = 0; i < digits.size() && i < shown.size(); ++i) shown[i] = digits[i];
    return e2e::WaitUntil([&] { return e2e::Text(edit) == shown; });
  };
  struct Fields {
    const wchar_t* def;
    const wchar_t* number;
    const wchar_t* op;
    const wchar_t* region;
  };
  auto fill = [&](const Fields& f) {
    SetWindowTextW(field, f.op);
    SetWindowTextW(region, f.region);
    return fill_masked(def, f.def) && fill_masked(number, f.number);
  };
  // `count` searches, the fields holding fields(i) for the i-th; false when one had no paint.
  // The summary line is named `label`.
  int rows = 0;
  auto series = [&](const std::string& label, int count, Fields (*fields)(int)) {
    std::vector<double> first, longest;
    for (int i = 0; i < count; ++i) {
      if (!fill(fields(i))) return false;
      double ms = 0;
      if (!search(ms, rows)) return false;
      first.push_back(ms);
      longest.push_back(stalls.longest_ms());
      std::printf(
          "%s run %d: %.1f ms (%d rows, %d at the first paint, all after %.0f ms, longest stall "
          "%.1f ms)\n",
          label.c_str(), i + 1, ms, rows, painted_rows, all_ms, longest.back());
    }
    report(label + " (" + std::to_string(rows) + " rows)", first);
    report(label + " longest stall", longest);
    return true;
  };
  struct Case {
    const char* label;
    int runs;
    Fields (*fields)(int);
  };
  const Case cases[] = {
      {"every row", runs,
       [](int) {
         return Fields{L"", L"", L"", L""};
       }},
      {"B: DEF and number", runs,
       [](int) {
         return Fields{L"916", L"1234567", L"", L""};
       }},
      {"C: DEF alone", runs,
       [](int) {
         return Fields{L"916", L"", L"", L""};
       }},
      {"D: number alone", runs,
       [](int) {
         return Fields{L"", L"1234567", L"", L""};
       }},
      {"D: number 5000000", runs,
       [](int) {
         return Fields{L"", L"5000000", L"", L""};
       }},
      {"D: number 9000000", runs,
       [](int) {
         return Fields{L"", L"9000000", L"", L""};
       }},
      {"operator prefix", runs,
       [](int) {
         return Fields{L"", L"", L"ПАО \"М", L""};
       }},
      {"region prefix", runs,
       [](int) {
         return Fields{L"", L"", L"", L"Краснодарский"};
       }},
      {"alternating", 2 * runs,
       [](int i) {
         return Fields{L"", L"", i % 2 == 0 ? L"ПАО" : L"", L""};
       }},
      {"few rows", runs,
       [](int) {
         return Fields{L"", L"", L"АО \"Вайнах", L""};
       }},
      {"no row", runs,
       [](int) {
         return Fields{L"", L"", L"Щщщ", L""};
       }},
  };
  for (const Case& c : cases) {
    if (!series(c.label, c.runs, c.fields)) {
      std::fprintf(stderr, "bench_ui: no paint after the search (%s)\n", c.label);
      return 1;
    }
  }
  program.End(main);
  return 0;
}
