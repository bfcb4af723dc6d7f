// Measures what the program holds in memory over a given database, as Linux sees the Wine
// process that runs it (VmRSS, RssAnon, RssFile of /proc/PID/status): after start, with the
// operator window open, after its first screen of the search with every field empty, once the
// grid has every row, after the end of the list was shown, and after the same search again.
// Only under Wine (it reads /proc through drive Z:). Not a test: scripts/memory-ui runs it.
//   memory_ui DATABASE.mdb
// KALDORA_MEMORY_HOLD=SECONDS keeps the program running that long at the end, to look at
// /proc/PID/smaps by hand.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/command_ids.h"
#include "tests/e2e/harness_win.h"
#include "ui/win/grid_probe_win.h"

namespace {

// The text of a small file of /proc (whose size Linux reports as 0), or empty.
std::string ReadProcFile(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  return text;
}

// The Linux process whose command line names the program folder `folder_name`, or 0. Of
// this Wine prefix only: a program folder's Windows path may be the same in another
// prefix, whose processes share /proc.
unsigned long LinuxPidOf(const std::wstring& folder_name) {
  const std::string name(folder_name.begin(), folder_name.end());  // ASCII
  char prefix[1024];
  const DWORD prefix_length = GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix);
  const std::string ours = prefix_length > 0 && prefix_length < sizeof prefix
                               ? std::string("WINEPREFIX=") + prefix + '\0'
                               : std::string();
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(L"Z:\\proc\\*", &found);
  if (find == INVALID_HANDLE_VALUE) return 0;
  unsigned long pid = 0;
  do {
    wchar_t* end = nullptr;
    const unsigned long n = wcstoul(found.cFileName, &end, 10);
    if (n == 0 || *end != 0) continue;
    const std::string command =
        ReadProcFile(L"Z:\\proc\\" + std::wstring(found.cFileName) + L"\\cmdline");
    if (command.find(name) != std::string::npos &&
        command.find("kaldora.exe") != std::string::npos &&
        (ours.empty() ||
         ReadProcFile(L"Z:\\proc\\" + std::wstring(found.cFileName) + L"\\environ").find(ours) !=
             std::string::npos)) {
      pid = n;
      break;
    }
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return pid;
}

// "VmRSS 30.1 MiB  RssAnon ... RssFile ..." from /proc/PID/status; VmHWM is the most VmRSS
// was so far (the peak within a phase).
void Report(unsigned long pid, const char* phase) {
  const std::string status = ReadProcFile(L"Z:\\proc\\" + std::to_wstring(pid) + L"\\status");
  auto field = [&](const char* key) {
    const std::size_t at = status.find(std::string(key) + ":");
    return at == std::string::npos ? -1.0
                                   : std::atof(status.c_str() + at + std::strlen(key) + 1) / 1024.0;
  };
  std::printf(
      "%-22s VmRSS %6.1f MiB  RssAnon %6.1f MiB  RssFile %6.1f MiB  VmHWM %6.1f MiB  VmSize %6.1f "
      "MiB\n",
      phase, field("VmRSS"), field("RssAnon"), field("RssFile"), field("VmHWM"), field("VmSize"));
  std::fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: memory_ui DATABASE.mdb\n");
    return 2;
  }
  e2e::ProgramFolder folder;
  folder.UseDatabase(argv[1]);
  e2e::Program program(folder);
  HWND main = program.WaitForWindow(app::kMainWindowClass, nullptr);
  if (main == nullptr) {
    std::fprintf(stderr, "memory_ui: the program did not start\n");
    return 1;
  }
  std::wstring folder_name = folder.path().substr(0, folder.path().size() - 1);
  folder_name = folder_name.substr(folder_name.find_last_of(L'\\') + 1);
  const unsigned long pid = LinuxPidOf(folder_name);
  if (pid == 0) {
    std::fprintf(stderr, "memory_ui: no Linux process found for the program (not under Wine?)\n");
    return 1;
  }
  std::printf("kaldora.exe is Linux process %lu\n", pid);
  // Each phase is measured once the program has been left alone for a while.
  const DWORD kSettleMs = 2000;
  e2e::Pause(kSettleMs);
  Report(pid, "after start");

  HWND form = program.OpenByButton(main, app::kIdSpeedButton1, L"TForm3");
  if (form == nullptr) {
    std::fprintf(stderr, "memory_ui: no operator window\n");
    return 1;
  }
  HWND field = e2e::Children(form, L"Edit").at(2);  // Оператор
  HWND list = e2e::Children(form, WC_LISTVIEWW).at(0);
  e2e::Pause(kSettleMs);
  Report(pid, "operator window");

  // Case A: every field empty, Enter. The grid reads the rest in slices from its timer; it is
  // hidden from nothing here, so it goes on to the end by itself.
  auto search = [&](const char* first, const char* all) {
    SetWindowTextW(field, L"");
    e2e::Key(field, VK_RETURN);
    if (!e2e::WaitUntil([&] { return e2e::Send(list, LVM_GETITEMCOUNT) > 0; }, 120000)) {
      return false;
    }
    if (first != nullptr) {
      // The first screen, before the rest has come (the grid fetches on from its timer, so
      // this is not measured after a pause).
      UpdateWindow(list);
      Report(pid, first);
    }
    if (!e2e::WaitUntil([&] { return e2e::Send(list, ui::kGridMessageFetching) == 0; }, 300000)) {
      return false;
    }
    e2e::Pause(kSettleMs);
    std::printf("%-22s %ld rows\n", "", static_cast<long>(e2e::Send(list, LVM_GETITEMCOUNT)));
    Report(pid, all);
    return true;
  };
  if (!search("case A, first screen", "case A, every row")) {
    std::fprintf(stderr, "memory_ui: the search did not end\n");
    return 1;
  }
  // The last rows shown: the grid reads their cells.
  SetFocus(list);
  e2e::Key(list, VK_END);
  e2e::Pause(kSettleMs);
  Report(pid, "case A, end shown");
  if (!search(nullptr, "case A again")) {
    std::fprintf(stderr, "memory_ui: the second search did not end\n");
    return 1;
  }
  if (const wchar_t* hold = _wgetenv(L"KALDORA_MEMORY_HOLD")) e2e::Pause(1000 * _wtoi(hold));
  program.End(main);
  return 0;
}
