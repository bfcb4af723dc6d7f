/*
 * Hands both strings to MessageBoxW and returns once the box is closed.
 */
#include "ui/win/message_box_win.h"

#include <windows.h>

namespace ui {

void ShowProgramMessage(const wchar_t* text, const wchar_t* caption) {
  MessageBoxW(nullptr, text, caption, MB_OK);
}

}  // namespace ui
