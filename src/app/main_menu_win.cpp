/*
 * Builds the bar by appending its commands to an empty menu, left to right.
 */
#include "app/main_menu_win.h"

#include "app/command_ids.h"

namespace app {

HMENU CreateMainMenu() {
  HMENU menu = CreateMenu();
  AppendMenuW(menu, MF_STRING, kCmdN1, L"Свойства БД");
  AppendMenuW(menu, MF_STRING, kCmdN2, L"О программе");
  return menu;
}

}  // namespace app
