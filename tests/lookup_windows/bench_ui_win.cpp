// Measures how long the operator window takes from the release of Enter to the end of the
// grid's first paint of the result, over a given database: first with every field empty (the
// search that lists the most rows) again and again, then alternating with a search on an
// operator prefix, so that each result has another row count. Not a test: scripts/bench-ui
// runs it.
//   bench_ui DATABASE.mdb [RUNS]
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "tests/e2e/harness_win.h"
#include "tests/lookup_windows/paint_probe_win.h"
#include "ui/win/data_grid_win.h"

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
  LARGE_INTEGER frequency = {};
  QueryPerformanceFrequency(&frequency);
  double all_ms = 0;  // from posting Enter until the grid has every row, as seen from here
  // One search from Enter, waiting until the grid has all its rows; false when no paint came.
  auto search = [&](double& ms, int& rows) {
    if (!probe.Reset(list)) return false;
    LARGE_INTEGER start = {}, end = {};
    QueryPerformanceCounter(&start);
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
    QueryPerformanceCounter(&end);
    all_ms = static_cast<double>(end.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart;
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
    std::vector<double> all;
    for (int i = 0; i < count; ++i) {
      SetWindowTextW(field, text(i));
      double ms = 0;
      if (!search(ms, rows)) return false;
      all.push_back(ms);
      std::printf("%s%srun %d: %.1f ms (%d rows, all after %.0f ms)\n", label.c_str(),
                  label.empty() ? "" : " ", i + 1, ms, rows, all_ms);
    }
    report((label.empty() ? "rows " + std::to_string(rows) : label).c_str(), all);
    return true;
  };
  if (!series("", runs, [](int) { return L""; }) ||
      !series("alternating", 2 * runs, [](int i) { return i % 2 == 0 ? L"ПАО" : L""; })) {
    std::fprintf(stderr, "bench_ui: no paint after the search\n");
    return 1;
  }
  program.End(main);
  return 0;
}
