// What the two lookup windows share: their frame, fields and grid placement.
#pragma once

#include <windows.h>

#include <string>

namespace ui {

// Outer size 548 x 404 at 96 dpi, resizable.
inline constexpr int kLookupFormWidth = 548;
inline constexpr int kLookupFormHeight = 404;

// A flat single-line edit (a thin border, no sunken edge) that tells its form of key releases.
HWND CreateSearchEdit(HWND form, int left, int top, int width, int height, HFONT font);
HWND CreateLabel(HWND form, const std::wstring& text, int left, int top, int width, int height,
                 HFONT font);
// Top 70, left 0, the client width, the client height less 80.
void PlaceLookupGrid(HWND form, HWND grid);
// After the form's own activation: on the first one nothing inside has the focus yet, so
// `first` (the first control in the tab order) takes it.
void FocusFirstIfOutside(HWND form, HWND first);

}  // namespace ui
