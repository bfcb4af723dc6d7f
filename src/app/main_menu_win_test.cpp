/*
 * Reads the finished menu back from Windows item by item, without needing a window.
 */
#include "app/main_menu_win.h"

#include <gtest/gtest.h>

#include <string>

#include "app/command_ids.h"
#include "win/unique_handle_win.h"

namespace app {
namespace {

TEST(MainMenu, TwoCommandsDirectlyOnTheBar) {
  // No window takes this menu, so the test stays its owner.
  win::UniqueHmenu menu(CreateMainMenu());
  ASSERT_TRUE(menu);
  ASSERT_EQ(GetMenuItemCount(menu.get()), 2);
  struct Expected {
    const wchar_t* text;
    int id;
  } expected[] = {{L"Свойства БД", kCmdN1}, {L"О программе", kCmdN2}};
  for (UINT i = 0; i < 2; ++i) {
    wchar_t text[64] = {};
    MENUITEMINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_STRING | MIIM_STATE;
    info.dwTypeData = text;
    // One less than the buffer's 64 characters, so the text always stays zero-terminated.
    info.cch = 63;
    // TRUE makes i a position on the bar rather than a command id.
    ASSERT_TRUE(GetMenuItemInfoW(menu.get(), i, TRUE, &info));
    EXPECT_EQ(std::wstring(text), expected[i].text);
    EXPECT_EQ(info.wID, static_cast<UINT>(expected[i].id));
    EXPECT_EQ(info.hSubMenu, nullptr) << "a drop-down under " << i;
    EXPECT_EQ(info.fState & MFS_DISABLED, 0u);
  }
}

}  // namespace
}  // namespace app
