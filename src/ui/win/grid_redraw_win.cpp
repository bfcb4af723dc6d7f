#include "ui/win/grid_redraw_win.h"

#include "win/gdi_scopes_win.h"
#include "win/unique_handle_win.h"

namespace ui {
namespace {

constexpr auto kCountEvery = std::chrono::milliseconds(100);

// What a window's scroll bars show.
struct ScrollBars {
  LONG_PTR shown = 0;  // WS_HSCROLL, WS_VSCROLL
  SCROLLINFO horizontal = {};
  SCROLLINFO vertical = {};
};

ScrollBars ReadScrollBars(HWND window) {
  ScrollBars bars;
  bars.shown = GetWindowLongPtrW(window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL);
  for (SCROLLINFO* info : {&bars.horizontal, &bars.vertical}) {
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  }
  GetScrollInfo(window, SB_HORZ, &bars.horizontal);
  GetScrollInfo(window, SB_VERT, &bars.vertical);
  return bars;
}

bool SameScrollBar(const SCROLLINFO& a, const SCROLLINFO& b) {
  return a.nMin == b.nMin && a.nMax == b.nMax && a.nPage == b.nPage && a.nPos == b.nPos;
}

// Draws one scroll bar again as it stands.
void RedrawScrollBar(HWND window, int bar, const SCROLLINFO& now) {
  SCROLLINFO position = {};
  position.cbSize = sizeof position;
  position.fMask = SIF_POS;
  position.nPos = now.nPos;
  SetScrollInfo(window, bar, &position, TRUE);
}

}  // namespace

void PrintOffScreen(HWND window) {
  win::UniqueMemoryDc memory(CreateCompatibleDC(nullptr));
  win::UniqueHbitmap pixel(CreateCompatibleBitmap(memory.get(), 1, 1));
  win::SelectedObject selected(memory.get(), pixel.get());
  SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.get()), PRF_CLIENT);
}

void ChangeQuietly(HWND list, const std::function<void()>& change, RowsMoved rows,
                   UserWaits waits) {
  // Marked hidden is what WM_SETREDRAW does for a plain window. Showing it again exposes all
  // of it under Wine; that exposure is dropped, so whatever waited to be painted before (a
  // frame just uncovered, say) is painted first.
  const bool shown = (GetWindowLongPtrW(list, GWL_STYLE) & WS_VISIBLE) != 0;
  if (shown) RedrawWindow(list, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  const ScrollBars before = ReadScrollBars(list);
  if (shown) DefWindowProcW(list, WM_SETREDRAW, FALSE, 0);
  change();
  if (shown) {
    DefWindowProcW(list, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(list, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_ALLCHILDREN);
  }

  const ScrollBars after = ReadScrollBars(list);
  // Scroll bars that came or went change the client area; where one went, the header grows
  // into its place. Rows moved sideways move the header. Otherwise the header keeps its look
  // and only the rows are drawn (when they changed) and the scroll bars that did.
  const bool resized = after.shown != before.shown;
  const bool header =
      (before.shown & ~after.shown) != 0 || before.horizontal.nPos != after.horizontal.nPos;
  // The rows now rather than after whatever else is queued, and before the frame or scroll
  // bars.
  const UINT children = header ? RDW_ALLCHILDREN : RDW_NOCHILDREN;
  if ((rows == RowsMoved::kYes || header) && (waits == UserWaits::kYes || !resized)) {
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | children);
  }
  if (resized) {
    // All of it (again), from the message loop: the frame alone (WM_NCPAINT) left rows it
    // moved unpainted.
    RedrawWindow(list, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | children);
  } else {
    if ((after.shown & WS_HSCROLL) && !SameScrollBar(before.horizontal, after.horizontal)) {
      RedrawScrollBar(list, SB_HORZ, after.horizontal);
    }
    if ((after.shown & WS_VSCROLL) && !SameScrollBar(before.vertical, after.vertical)) {
      RedrawScrollBar(list, SB_VERT, after.vertical);
    }
  }
}

bool RowCountThrottle::Due(bool more, std::size_t counted, std::size_t screen) const {
  return !more || std::chrono::steady_clock::now() - counted_at_ >= kCountEvery || counted < screen;
}

}  // namespace ui
