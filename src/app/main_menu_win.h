// The main window's menu bar: two commands directly on the bar, no drop-downs.
#pragma once

#include <windows.h>

namespace app {

// N1 "Свойства БД" (kCmdN1) and N2 "О программе" (kCmdN2), in this order. The caller owns
// the menu until a window takes it.
HMENU CreateMainMenu();

}  // namespace app
