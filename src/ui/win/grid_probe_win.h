// What tests and benchmarks ask of a grid from outside the program, through the one seam that
// the program itself never calls. The other thing they watch is no hook of theirs: each paint
// of the grid ends with NM_CUSTOMDRAW (CDDS_POSTPAINT) to the grid window, the list view's
// parent, where a watcher put into the program sees when rows reached the screen.
#pragma once

#include <windows.h>

namespace ui {

// Sent to the grid's list view: nonzero while the grid's source is still fetching rows, or
// the grid has yet to show the last it fetched.
inline constexpr UINT kGridMessageFetching = WM_APP + 0x2D2;

// The grid's answer to a message of this seam; false for any other message.
inline bool AnswerGridProbe(UINT msg, bool reading, LRESULT& answer) {
  if (msg != kGridMessageFetching) return false;
  answer = reading ? 1 : 0;
  return true;
}

}  // namespace ui
