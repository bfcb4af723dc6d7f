#include "ui/win/popup_menu_win.h"

#include <algorithm>
#include <vector>

#include "win/unique_handle_win.h"

namespace ui {
namespace {

std::vector<PopupMenu*>& LiveMenus() {
  static std::vector<PopupMenu*> menus;
  return menus;
}

// Command ids are unique in the process, so a command posted by a menu that is gone by the
// time it arrives finds nothing instead of another menu's item. Kept clear of small ids
// that windows use for their own commands.
UINT NextCommandId() {
  static UINT next = 0x7000;
  return next++;
}

}  // namespace

PopupMenu::PopupMenu(Component* owner) : Component(owner) { LiveMenus().push_back(this); }

PopupMenu::~PopupMenu() {
  auto& menus = LiveMenus();
  menus.erase(std::remove(menus.begin(), menus.end(), this), menus.end());
}

MenuItem& PopupMenu::Add(std::wstring caption, std::function<void()> on_click) {
  return items_.emplace_back(std::move(caption), std::move(on_click), NextCommandId());
}

void PopupMenu::Popup(HWND owner, int x, int y) const {
  win::UniqueHmenu menu(CreatePopupMenu());
  if (!menu) return;
  for (const MenuItem& item : items_) {
    AppendMenuW(menu.get(), MF_STRING, item.command_id(), item.caption().c_str());
  }
  TrackPopupMenu(menu.get(), TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RIGHTBUTTON, x, y, 0, owner,
                 nullptr);
}

bool PopupMenu::DispatchCommand(UINT command_id) {
  for (PopupMenu* menu : LiveMenus()) {
    for (const MenuItem& item : menu->items_) {
      if (item.command_id() == command_id) {
        item.Click();
        return true;
      }
    }
  }
  return false;
}

}  // namespace ui
