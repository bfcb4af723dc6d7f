// One running copy of the program per executable: a second start brings the first copy's
// main window to the front and ends.
#pragma once

#include <windows.h>

#include "win/unique_handle_win.h"

namespace app {

// Posted to the main window of the copy that runs: show and bring forward the main window.
inline constexpr UINT kMsgShowMainWindow = WM_APP + 0x2E0;

class RunningCopy {
 public:
  // Claims the name of this executable's running copy, or finds that another copy has it.
  RunningCopy();
  ~RunningCopy();
  RunningCopy(const RunningCopy&) = delete;
  RunningCopy& operator=(const RunningCopy&) = delete;

  // Whether this is the copy that runs.
  bool first() const { return first_; }
  // The first copy: tells later starts where its main window is.
  void Announce(HWND main_window);
  // A later start: asks the first copy to show its main window (waiting a while for it, when
  // the first copy is itself still starting).
  void BringFirstForward() const;

 private:
  using UniqueMapping = win::UniqueHandle<win::NullEmptyHandle<HANDLE, ::CloseHandle>>;
  UniqueMapping mapping_;
  // The main window's handle, shared between the copies (a handle fits in 32 bits).
  volatile LONG* shared_ = nullptr;
  bool first_ = true;
};

}  // namespace app
