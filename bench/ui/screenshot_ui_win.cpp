// Shows the program's five windows, the two lookup windows with a result, side by side, for a
// screenshot taken from outside; keeps them up for the given seconds. scripts/screenshots-ui
// runs it inside a Wine desktop.
//   screenshot_ui DATABASE.mdb SECONDS
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>

#include "app/command_ids.h"
#include "tests/e2e/harness_win.h"
#include "tests/lookup_windows/paint_probe_win.h"

namespace {

void Search(e2e::PaintProbe& probe, HWND field, HWND list) {
  probe.Reset(list);
  e2e::Key(field, VK_RETURN);
  e2e::WaitUntil([&] { return probe.LatencyUs(list) > 0; });
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: screenshot_ui DATABASE.mdb SECONDS\n");
    return 2;
  }
  e2e::ProgramFolder folder;
  folder.UseDatabase(argv[1]);
  e2e::Program program(folder);
  HWND main = program.WaitForWindow(app::kMainWindowClass, nullptr);
  if (main == nullptr) return 1;
  SetWindowPos(main, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

  HWND cities = program.OpenByButton(main, app::kIdSpeedButton2, L"TForm2");
  HWND operators = program.OpenByButton(main, app::kIdSpeedButton1, L"TForm3");
  e2e::Command(main, app::kCmdN2);
  HWND about = program.WaitForWindow(L"TForm4", nullptr);
  e2e::Command(main, app::kCmdN1);
  HWND settings = program.WaitForWindow(L"TForm5", nullptr);
  if (cities == nullptr || operators == nullptr || about == nullptr || settings == nullptr)
    return 1;
  // The small windows in a row at the top, the lookup windows under them.
  int left = e2e::WindowRect(main).right + 10;
  SetWindowPos(about, nullptr, left, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  left = e2e::WindowRect(about).right + 10;
  SetWindowPos(settings, nullptr, left, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  int top = 10;
  for (HWND small : {main, about, settings}) {
    top = std::max(top, static_cast<int>(e2e::WindowRect(small).bottom) + 10);
  }
  RECT r = e2e::WindowRect(cities);
  SetWindowPos(cities, nullptr, 10, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(operators, nullptr, 20 + (r.right - r.left), top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

  e2e::PaintProbe probe(main);
  HWND country_code = e2e::Children(cities, L"Edit").at(2);
  e2e::TypeText(country_code, L"7");
  Search(probe, country_code, e2e::Children(cities, WC_LISTVIEWW).at(0));

  HWND def = e2e::Children(operators, L"Edit").at(0);
  Search(probe, def, e2e::Children(operators, WC_LISTVIEWW).at(0));
  e2e::ClickAt(e2e::Children(operators, WC_LISTVIEWW).at(0), 200, 60);

  std::printf("ready\n");
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(_wtoi(argv[2])) * 1000);
  program.End(main);
  return 0;
}
