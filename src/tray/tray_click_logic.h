// How the tray icon tells a single click from a double click and when it pops up its menu.
// Portable: the platform feeds in the mouse messages the shell reports over the icon and
// performs the actions asked of it through ClickHost. Not thread-safe; everything runs on
// the user-interface thread.
#pragma once

namespace tray {

// The mouse messages the shell reports over the icon that the logic acts on; every other
// message (moves, button-ups, the middle button) is ignored.
inline constexpr unsigned kLeftButtonDown = 0x0201;
inline constexpr unsigned kLeftButtonDoubleClick = 0x0203;
inline constexpr unsigned kRightButtonDown = 0x0204;

// The kind of the last mouse action. Each handled message writes all three: its own flag
// true, the other two false. Nothing else clears them, so a reader that wants to see each
// action once clears the flag itself.
struct ClickFlags {
  bool LeftClick = false;
  bool LeftDblClick = false;
  bool RightClick = false;
};

struct ScreenPoint {
  int x = 0;
  int y = 0;
};

// What the logic needs of the platform.
class ClickHost {
 public:
  virtual ~ClickHost() = default;
  // The one-shot delay of the single click, the system's double-click time long.
  virtual void EnableClickTimer() = 0;
  virtual void DisableClickTimer() = 0;

  virtual bool HasPopupMenu() const = 0;
  // A popup menu only closes properly when its owner window is in the foreground.
  virtual void BringMenuOwnerToForeground() = 0;
  virtual ScreenPoint CursorPosition() = 0;
  // Returns when the menu has closed.
  virtual void PopUpMenu(ScreenPoint at) = 0;
  // Posted to the menu owner after the menu closed (WM_USER, both parameters zero).
  virtual void PostEmptyMessage() = 0;

  // The events; the host raises each only if a handler is assigned.
  virtual void RaiseClick() = 0;
  virtual void RaiseDblClick() = 0;
};

class ClickLogic {
 public:
  // `flags` and `host` must outlive the logic.
  ClickLogic(ClickFlags& flags, ClickHost& host) : flags_(flags), host_(host) {}

  // One mouse message reported over the icon.
  void MouseMessage(unsigned message);
  // The click timer fired: raises the single click unless a double click came meanwhile.
  void ClickDelayElapsed();

  // Set by a double click so that the pending single click is not raised.
  bool suppress_click() const { return suppress_click_; }

 private:
  ClickFlags& flags_;
  ClickHost& host_;
  bool click_pending_ = false;  // the click timer runs
  bool suppress_click_ = false;
};

}  // namespace tray
