/*
 * Fills icon objects by duplicating a handle or loading a resource, so that each owns its picture.
 */
#include "ui/win/icon_win.h"

namespace ui {

Icon Icon::CopyOf(HICON handle) {
  Icon icon;
  if (handle != nullptr) icon.handle_.reset(CopyIcon(handle));
  return icon;
}

Icon Icon::FromResource(int id, int size) {
  Icon icon;
  icon.handle_.reset(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                                                   IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
  return icon;
}

// The copy exists before the old picture is released.
void Icon::Assign(const Icon& other) { *this = CopyOf(other.handle()); }

}  // namespace ui
