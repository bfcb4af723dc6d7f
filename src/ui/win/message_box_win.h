// The program's own messages: a box with no owner window, no icon and a single OK button.
// It waits for OK while the program's windows stay usable.
#pragma once

namespace ui {

void ShowProgramMessage(const wchar_t* text, const wchar_t* caption);

}  // namespace ui
