// paint_probe.dll: a hook procedure that runs in the program under test, on the thread of its
// windows. It sees each message sent to a window there before the window does: the release
// of Enter a field tells its form of (kMsgChildKeyUp) starts the clock, and the end of the
// next paint of a list view in that form (NM_CUSTOMDRAW, CDDS_POSTPAINT) stops it. The result
// goes into two properties of the form, which another process reads: the number of searches
// timed and the microseconds of the last one (0 while its paint is pending).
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

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK PaintProbeHook(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (sent->message == ui::kMsgChildKeyUp && sent->wParam == VK_RETURN) {
      StartTiming(GetAncestor(sent->hwnd, GA_ROOT));
    } else if (sent->message == WM_NOTIFY && timed_form != nullptr) {
      const auto* draw = reinterpret_cast<const NMCUSTOMDRAW*>(sent->lParam);
      if (draw->hdr.code == NM_CUSTOMDRAW && draw->dwDrawStage == CDDS_POSTPAINT &&
          IsListView(draw->hdr.hwndFrom)) {
        StopTiming(draw->hdr.hwndFrom);
      }
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}
