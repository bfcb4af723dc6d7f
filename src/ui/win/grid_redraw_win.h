// How the grid changes its list view under Wine without waiting on its drawing. Measured on
// Wine's list view with the themed scroll bars, a search over the full reference database:
//   - a new item count sets the scroll bars four times, each drawn at once: a themed scroll
//     bar takes 10 ms and more to draw, one that comes or goes about 25 ms;
//   - the list view measures its rows at its first paint with rows, setting its scroll bars
//     four times over then;
//   - GetTickCount64 under Wine is coarse: fetch slices of 25 ms took 37-38.
// So the list view changes while marked hidden and only what changed is drawn after, a row is
// printed off screen before the first search, and a new count while rows are fetched goes to
// the list view at most every 100 ms once a screen is full.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstddef>
#include <functional>

namespace ui {

// Paints the window's client area into a pixel off screen: what Wine's list view measures at a
// paint, it measures then, drawing its scroll bars while marked hidden.
void PrintOffScreen(HWND window);

// Whether the change moved the rows on screen.
enum class RowsMoved { kNo, kYes };
// Whether the user waits for the change (a search's first rows) or it comes on its own.
enum class UserWaits { kNo, kYes };

// Runs `change` on `list` (a list view) while it is marked hidden, then draws the scroll bars
// that changed and, when the rows moved, the rows; those before a new frame when the user
// waits for them.
void ChangeQuietly(HWND list, const std::function<void()>& change, RowsMoved rows, UserWaits waits);

// When the list view is next told the row count while the source fetches rows.
class RowCountThrottle {
 public:
  // After a slice: due when fetching ended (`more` false), when the last count is old, or
  // while the screen is not yet full.
  bool Due(bool more, std::size_t counted, std::size_t screen) const;
  // The list view was given the count.
  void Counted() { counted_at_ = std::chrono::steady_clock::now(); }

 private:
  std::chrono::steady_clock::time_point counted_at_{};
};

}  // namespace ui
