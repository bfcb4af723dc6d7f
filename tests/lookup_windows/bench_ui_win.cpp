// Measures how long the operator window takes from the release of Enter to the end of the
// grid's first paint of the result, over a given database, with every field empty (the
// search that lists the most rows). Not a test: scripts/bench-ui runs it.
//   bench_ui DATABASE.mdb [RUNS]
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "tests/e2e/harness_win.h"
#include "ui/win/data_grid_win.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_ui DATABASE.mdb [RUNS]\n");
    return 2;
  }
  int runs = argc > 2 ? std::max(1, _wtoi(argv[2])) : 5;
  e2e::ProgramFolder folder;
  folder.CopyIn(argv[1], L"codes.mdb");
  folder.WritePlainConfig(L"..\\codes.mdb", L"");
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
  HWND field = e2e::Children(form, L"Edit").at(2);
  HWND list = e2e::Children(form, WC_LISTVIEWW).at(0);
  std::vector<double> ms;
  int rows = 0;
  for (int i = 0; i < runs; ++i) {
    e2e::Send(list, ui::kGridMessagePaintLatency, 1);
    e2e::Key(field, VK_RETURN);
    LRESULT us = 0;
    bool done = e2e::WaitUntil([&] {
      us = e2e::Send(list, ui::kGridMessagePaintLatency);
      return us > 0;
    }, 120000);
    if (!done) {
      std::fprintf(stderr, "bench_ui: no paint after the search\n");
      return 1;
    }
    rows = static_cast<int>(e2e::Send(list, LVM_GETITEMCOUNT));
    ms.push_back(static_cast<double>(us) / 1000.0);
    std::printf("run %d: %.1f ms (%d rows)\n", i + 1, ms.back(), rows);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("rows %d  min %.1f ms  median %.1f ms  max %.1f ms\n", rows, ms.front(),
              ms[ms.size() / 2], ms.back());
  program.End(main);
  return 0;
}
