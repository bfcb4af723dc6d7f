// paint_probe.dll: runs in the program under test, on the thread of its windows. A hook on
// the messages that thread takes from its queue, there only while the probe posts a form a
// message, gives that form and the parents of its list views a window procedure of its own.
// From then on the form's handling of the release of Enter a field tells it of
// (kMsgChildKeyUp) starts the clock, and the end of the next paint of one of those list views
// (NM_CUSTOMDRAW, CDDS_POSTPAINT) stops it. The result goes into properties of the form, which
// another process reads: whether it is watched, the number of searches timed and the
// microseconds of the last one (0 while its paint is pending).
// Not a hook on sent messages: under Wine that makes each message sent there a call to the Wine
// server, and a search sends hundreds; they were timed too (about 90 ms for 30).
#include <windows.h>
#include <commctrl.h>

#include "tests/lookup_windows/paint_probe_win.h"
#include "ui/win/key_up_win.h"

namespace {

LARGE_INTEGER started = {};
HWND timed_form = nullptr;  // while a paint is pending

void StartTiming(HWND form) {
  QueryPerformanceCounter(&started);
  timed_form = form;
  SetPropW(form, e2e::kPaintLatencyProperty, nullptr);
  auto searches = reinterpret_cast<UINT_PTR>(GetPropW(form, e2e::kSearchesProperty));
  SetPropW(form, e2e::kSearchesProperty, reinterpret_cast<HANDLE>(searches + 1));
}

void StopTiming(HWND list) {
  HWND form = GetAncestor(list, GA_ROOT);
  if (form != timed_form) return;
  LARGE_INTEGER now = {}, frequency = {};
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  LONGLONG us = (now.QuadPart - started.QuadPart) * 1000000 / frequency.QuadPart;
  SetPropW(form, e2e::kPaintLatencyProperty,
           reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(us > 0 ? us : 1)));
  timed_form = nullptr;
}

bool IsListView(HWND hwnd) {
  wchar_t name[32] = {};
  GetClassNameW(hwnd, name, 32);
  return lstrcmpiW(name, WC_LISTVIEWW) == 0;
}

// The forms and grid windows watched, with the procedures they had. A window procedure of
// their own rather than SetWindowSubclass: under Wine that reads a window property, a call to
// the Wine server, for every message, and a search's paint sends hundreds.
struct Watched {
  HWND hwnd;
  WNDPROC previous;
};
Watched watched[64] = {};
int watched_count = 0;

WNDPROC PreviousProc(HWND hwnd) {
  for (int i = 0; i < watched_count; ++i) {
    if (watched[i].hwnd == hwnd) return watched[i].previous;
  }
  return nullptr;
}

LRESULT CALLBACK WatchedProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == ui::kMsgChildKeyUp && wp == VK_RETURN && GetAncestor(hwnd, GA_ROOT) == hwnd) {
    StartTiming(hwnd);
  } else if (msg == WM_NOTIFY && timed_form != nullptr) {
    const auto* draw = reinterpret_cast<const NMCUSTOMDRAW*>(lp);
    if (draw->hdr.code == NM_CUSTOMDRAW && draw->dwDrawStage == CDDS_POSTPAINT &&
        IsListView(draw->hdr.hwndFrom)) {
      StopTiming(draw->hdr.hwndFrom);
    }
  }
  return CallWindowProcW(PreviousProc(hwnd), hwnd, msg, wp, lp);
}

void WatchWindow(HWND hwnd) {
  if (PreviousProc(hwnd) != nullptr || watched_count == 64) return;
  watched[watched_count].hwnd = hwnd;
  watched[watched_count].previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchedProc)));
  ++watched_count;
}

BOOL CALLBACK WatchList(HWND child, LPARAM) {
  if (IsListView(child)) WatchWindow(GetParent(child));
  return TRUE;
}

void Watch(HWND form) {
  if (GetPropW(form, e2e::kWatchedProperty) != nullptr) return;
  // The procedures outlive the hook: the DLL stays loaded in the program.
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&WatchedProc), &self);
  WatchWindow(form);
  EnumChildWindows(form, &WatchList, 0);
  SetPropW(form, e2e::kWatchedProperty, reinterpret_cast<HANDLE>(1));
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK PaintProbeHook(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && wp == PM_REMOVE) {
    const auto* queued = reinterpret_cast<const MSG*>(lp);
    if (queued->message == RegisterWindowMessageW(e2e::kWatchMessage) && queued->hwnd != nullptr) {
      Watch(GetAncestor(queued->hwnd, GA_ROOT));
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}
