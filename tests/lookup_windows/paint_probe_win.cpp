/*
 * Works from the measuring process: Reset hooks the window thread just until the form is marked as
 * watched, and after that results come through the form's window properties alone.
 */
#include "tests/lookup_windows/paint_probe_win.h"

namespace e2e {
namespace {

UINT_PTR Property(HWND form, const wchar_t* name) {
  return reinterpret_cast<UINT_PTR>(GetPropW(form, name));
}

}  // namespace

PaintProbe::PaintProbe(HWND window) {
  dll_ = LoadLibraryW(L"" KALDORA_PAINT_PROBE_DLL);
  if (dll_ == nullptr) return;
  proc_ =
      reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(dll_, "PaintProbeHook")));
  thread_ = GetWindowThreadProcessId(window, nullptr);
}

PaintProbe::~PaintProbe() {
  if (dll_ != nullptr) FreeLibrary(dll_);
}

bool PaintProbe::Reset(HWND window) {
  form_ = GetAncestor(window, GA_ROOT);
  if (Property(form_, kWatchedProperty) == 0 && proc_ != nullptr && thread_ != 0) {
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, proc_, dll_, thread_);
    if (hook != nullptr) {
      PostMessageW(form_, RegisterWindowMessageW(kWatchMessage), 0, 0);
      // The hook acts on the queued message, so it must stay until the mark appears; gives up
      // after 500 sleeps of 10 ms, about 5 seconds.
      for (int i = 0; i < 500 && Property(form_, kWatchedProperty) == 0; ++i) Sleep(10);
      UnhookWindowsHookEx(hook);
    }
  }
  searches_at_reset_ = Property(form_, kSearchesProperty);
  return Property(form_, kWatchedProperty) != 0;
}

long long PaintProbe::LatencyUs(HWND window) const {
  HWND form = GetAncestor(window, GA_ROOT);
  // With 3 searches at Reset, this gives 0 until the count changes to 4. The hook clears the old
  // latency before raising the count, so a stale time isn't returned.
  if (form != form_ || Property(form, kSearchesProperty) == searches_at_reset_) return 0;
  return static_cast<long long>(Property(form, kPaintLatencyProperty));
}

}  // namespace e2e
