// Tooltips for child controls of a form.
#pragma once

#include <windows.h>

#include <string>

namespace ui {

// Creates the form's tooltip window (owned by the form and destroyed with it).
HWND CreateTooltips(HWND form);
// Shows `text` over `control`; a CR LF in it breaks the line.
void AddTooltip(HWND tooltips, HWND control, const std::wstring& text);

}  // namespace ui
