// A context menu of captioned items, each with its handler. The menu is a component, so a
// holder of a reference can ask to be told when the menu is destroyed.
#pragma once

#include <windows.h>

#include <functional>
#include <list>
#include <string>

#include "ui/win/component.h"

namespace ui {

class MenuItem {
 public:
  MenuItem(std::wstring caption, std::function<void()> on_click, UINT command_id)
      : caption_(std::move(caption)), on_click_(std::move(on_click)), command_id_(command_id) {}

  const std::wstring& caption() const { return caption_; }
  UINT command_id() const { return command_id_; }
  // Runs the item's command as if the user had chosen it.
  void Click() const {
    if (on_click_) on_click_();
  }

 private:
  std::wstring caption_;
  std::function<void()> on_click_;
  UINT command_id_;
};

class PopupMenu : public Component {
 public:
  explicit PopupMenu(Component* owner = nullptr);
  ~PopupMenu() override;

  // Appends an item; the reference stays valid for the menu's life.
  MenuItem& Add(std::wstring caption, std::function<void()> on_click);
  const std::list<MenuItem>& items() const { return items_; }

  // Shows the menu at a screen position and returns when it closes. The chosen item's
  // command reaches `owner` later as a posted WM_COMMAND; pass that on to DispatchCommand.
  void Popup(HWND owner, int x, int y) const;

  // Runs the item with this command id, if its menu still exists. True if one was found.
  static bool DispatchCommand(UINT command_id);

 private:
  std::list<MenuItem> items_;
};

}  // namespace ui
