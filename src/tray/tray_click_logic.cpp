#include "tray/tray_click_logic.h"

namespace tray {

void ClickLogic::MouseMessage(unsigned message) {
  switch (message) {
    case kLeftButtonDown:
      host_.EnableClickTimer();
      click_pending_ = true;
      flags_ = {.LeftClick = true, .LeftDblClick = false, .RightClick = false};
      break;
    case kLeftButtonDoubleClick:
      // Only a pending click can be suppressed: a double click whose press went elsewhere
      // (into a closing menu, say) must not swallow the next single click.
      if (click_pending_) suppress_click_ = true;
      flags_ = {.LeftClick = false, .LeftDblClick = true, .RightClick = false};
      host_.RaiseDblClick();
      break;
    case kRightButtonDown:
      flags_ = {.LeftClick = false, .LeftDblClick = false, .RightClick = true};
      if (host_.HasPopupMenu()) {
        host_.BringMenuOwnerToForeground();
        host_.PopUpMenu(host_.CursorPosition());
        host_.PostEmptyMessage();
      }
      break;
    default:
      break;
  }
}

void ClickLogic::ClickDelayElapsed() {
  host_.DisableClickTimer();
  click_pending_ = false;
  if (!suppress_click_) host_.RaiseClick();
  suppress_click_ = false;
}

}  // namespace tray
