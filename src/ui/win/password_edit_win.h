// A single-line edit that shows every character as a mask character and gives its text
// only to the program's own code: a request from elsewhere (another program, a message
// sent to it) reads nothing and cannot switch the mask off.
#pragma once

#include <windows.h>

#include <string>

#include "ui/win/controls_win.h"

namespace ui {

// `args.class_name` is ignored; ES_PASSWORD is added. Throws as CreateChild does.
HWND CreatePasswordEdit(HWND parent, ChildArgs args);

// The text of an edit made by CreatePasswordEdit.
std::wstring PasswordText(HWND edit);

}  // namespace ui
