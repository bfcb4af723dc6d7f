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
  auto proc =
      reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(dll_, "PaintProbeHook")));
  DWORD thread = GetWindowThreadProcessId(window, nullptr);
  if (proc != nullptr && thread != 0) hook_ = SetWindowsHookExW(WH_CALLWNDPROC, proc, dll_, thread);
}

PaintProbe::~PaintProbe() {
  if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
  if (dll_ != nullptr) FreeLibrary(dll_);
}

void PaintProbe::Reset(HWND window) {
  form_ = GetAncestor(window, GA_ROOT);
  searches_at_reset_ = Property(form_, kSearchesProperty);
}

long long PaintProbe::LatencyUs(HWND window) const {
  HWND form = GetAncestor(window, GA_ROOT);
  if (form != form_ || Property(form, kSearchesProperty) == searches_at_reset_) return 0;
  return static_cast<long long>(Property(form, kPaintLatencyProperty));
}

}  // namespace e2e
