// Times a lookup window of the program under test from the release of Enter in one of its
// fields to the end of its grid's next paint, from outside the program: paint_probe.dll,
// hooked for a moment into the thread of the program's windows, watches both there.
#pragma once

#include <windows.h>

namespace e2e {

// Posted to a form for the hook to watch it.
inline constexpr wchar_t kWatchMessage[] = L"KaldoraPaintProbeWatch";
// Properties of a timed form, which the hook sets.
inline constexpr wchar_t kWatchedProperty[] = L"KaldoraPaintProbeWatched";
inline constexpr wchar_t kSearchesProperty[] = L"KaldoraPaintProbeSearches";
inline constexpr wchar_t kPaintLatencyProperty[] = L"KaldoraPaintProbeLatencyUs";

class PaintProbe {
 public:
  // Loads the build's paint_probe.dll to watch the forms of `window`'s thread (any window of
  // the program). Without the file, every search reads as untimed.
  explicit PaintProbe(HWND window);
  ~PaintProbe();
  PaintProbe(const PaintProbe&) = delete;
  PaintProbe& operator=(const PaintProbe&) = delete;

  bool hooked() const { return proc_ != nullptr; }

  // The next search in `window`'s form is the one LatencyUs reads. The first Reset in a form
  // has the hook watch it: false when that failed.
  bool Reset(HWND window);
  // Microseconds from Enter to the end of the first grid paint after it, for the first
  // search in `window`'s form since Reset; 0 while that search or its paint is pending.
  long long LatencyUs(HWND window) const;

 private:
  HMODULE dll_ = nullptr;
  HOOKPROC proc_ = nullptr;
  DWORD thread_ = 0;
  HWND form_ = nullptr;
  UINT_PTR searches_at_reset_ = 0;
};

}  // namespace e2e
