/*
 * Lists the thread's top-level windows that can take input, disables them, and on destruction
 * enables the same ones again.
 */
#include "ui/win/modal_win.h"

namespace ui {
namespace {

struct Collect {
  HWND keep;
  std::vector<HWND>* out;
};

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM lp) {
  auto* c = reinterpret_cast<Collect*>(lp);
  // A window that is already disabled is not listed, so it stays disabled afterwards.
  if (hwnd != c->keep && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) c->out->push_back(hwnd);
  return TRUE;
}

}  // namespace

OtherWindowsDisabled::OtherWindowsDisabled(HWND keep) {
  Collect c{keep, &disabled_};
  EnumThreadWindows(GetCurrentThreadId(), &CollectWindow, reinterpret_cast<LPARAM>(&c));
  for (HWND hwnd : disabled_) EnableWindow(hwnd, FALSE);
}

OtherWindowsDisabled::~OtherWindowsDisabled() {
  for (HWND hwnd : disabled_) {
    // A listed window may have been destroyed in the meantime.
    if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
  }
}

}  // namespace ui
