// While alive, every other visible window of the calling thread takes no input: for a
// system dialog that should hold up the whole program, not only its owner.
#pragma once

#include <windows.h>

#include <vector>

namespace ui {

class OtherWindowsDisabled {
 public:
  // `keep` (the dialog's owner, which the dialog disables itself) is left alone.
  explicit OtherWindowsDisabled(HWND keep);
  ~OtherWindowsDisabled();
  OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
  OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

 private:
  std::vector<HWND> disabled_;
};

}  // namespace ui
