// An icon object: owns its own copy of an icon, or nothing.
#pragma once

#include <windows.h>

#include "win/unique_handle_win.h"

namespace ui {

class Icon {
 public:
  Icon() = default;
  // Copies the picture: the caller keeps `handle`.
  static Icon CopyOf(HICON handle);
  // The resource icon `id` of the executable in the image nearest to size × size pixels.
  // Empty if there is none.
  static Icon FromResource(int id, int size);

  Icon(const Icon& other) { Assign(other); }
  Icon& operator=(const Icon& other) {
    if (this != &other) Assign(other);
    return *this;
  }
  Icon(Icon&&) noexcept = default;
  Icon& operator=(Icon&&) noexcept = default;

  // Replaces the picture by a copy of `other`'s (empty if `other` is).
  void Assign(const Icon& other);
  HICON handle() const { return handle_.get(); }
  bool empty() const { return !handle_; }

 private:
  win::UniqueHicon handle_;
};

}  // namespace ui
