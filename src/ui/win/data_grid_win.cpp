#include "ui/win/data_grid_win.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "ui/win/form_win.h"
#include "ui/win/grid_probe_win.h"
#include "ui/win/grid_redraw_win.h"
#include "win/gdi_scopes_win.h"
#include "win/last_error_win.h"
#include "win/unique_handle_win.h"

namespace ui {
namespace {

constexpr int kIndicatorWidth = 12;  // at 96 dpi
constexpr UINT_PTR kFetchTimer = 1;
// Posted by a cell the source could not give: its error is reported, and the grid catches
// up with the source's rows, once the list view is done drawing (not within its drawing,
// which must not see its item count change).
constexpr UINT kMsgCellFailed = WM_APP + 0x2D3;
// Long enough to read many rows, short enough that keys and clicks in between are answered.
constexpr int kFetchSliceMs = 25;

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

}  // namespace

DataGrid::~DataGrid() {
  // The list view outlives this object's members while the base class destroys the window.
  if (list_ != nullptr) {
    list_procedure_.Restore();
    DestroyWindow(list_);
    list_ = nullptr;
  }
}

void DataGrid::Create(const Args& args) {
  font_ = args.font;
  CreateArgs create;
  create.class_name = L"KaldoraDataGrid";
  create.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
  // Dialog navigation looks inside, so Tab from a field lands on the list view itself.
  create.ex_style = WS_EX_CONTROLPARENT;
  create.x = create.y = 0;
  create.width = create.height = 0;
  create.parent = args.parent;
  create.background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  CreateWindowFor(create);
  SetWindowLongPtrW(hwnd(), GWLP_ID, args.id);

  list_ = CreateWindowExW(
      WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, 0, 0, 0,
      0, hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
  if (list_ == nullptr) {
    win::ThrowLastError("CreateWindowExW");
  }
  if (font_ != nullptr) SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  DWORD ex = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER;
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, ex, ex);
  list_procedure_.Install(list_, &DataGrid::ListProc, this);

  LVCOLUMNW indicator = {};
  indicator.mask = LVCF_WIDTH | LVCF_TEXT;
  indicator.cx = Scale(kIndicatorWidth);
  indicator.pszText = const_cast<wchar_t*>(L"");
  SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&indicator));
}

int DataGrid::ColumnWidthFor(const GridSource::Column& column, HFONT font) const {
  win::WindowDc dc(list_);
  HGDIOBJ cell_font = win::FontOrDefault(font);
  // A character's width is measured on the font at its size at 96 dpi and scaled: the average
  // width is whole pixels, 6 for the grid's font at 96 dpi but 10 at 144 and 13 at 192, so
  // measured on the font as shown the columns grew faster than the window and its text.
  LOGFONTW design = {};
  GetObjectW(cell_font, sizeof design, &design);
  design.lfHeight = MulDiv(design.lfHeight, 96, ScreenDpi());
  design.lfWidth = MulDiv(design.lfWidth, 96, ScreenDpi());
  win::UniqueHfont design_font(CreateFontIndirectW(&design));
  TEXTMETRICW metrics = {};
  {
    win::SelectedObject measured(dc.dc(), design_font ? design_font.get() : cell_font);
    GetTextMetricsW(dc.dc(), &metrics);
  }
  win::SelectedObject cells(dc.dc(), cell_font);
  // The header may draw in a font of its own.
  HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
  auto header_font = reinterpret_cast<HFONT>(SendMessageW(header, WM_GETFONT, 0, 0));
  win::SelectedObject titles(dc.dc(), header_font != nullptr ? header_font : cell_font);
  SIZE title = {};
  GetTextExtentPoint32W(dc.dc(), column.title.c_str(), static_cast<int>(column.title.size()),
                        &title);
  // The list view keeps a margin on each side of a cell's text, the header a wider one.
  return std::max(Scale(column.width_in_chars * static_cast<int>(metrics.tmAveCharWidth) + 12),
                  static_cast<int>(title.cx) + Scale(16));
}

void DataGrid::SetSource(GridSource* source) {
  source_ = source;
  while (column_count_ > 0) {
    SendMessageW(list_, LVM_DELETECOLUMN, column_count_, 0);
    --column_count_;
  }
  current_column_ = 0;
  if (source_ == nullptr) {
    DataChanged();
    return;
  }
  for (const GridSource::Column& column : source_->columns()) {
    LVCOLUMNW lvc = {};
    lvc.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_FMT;
    lvc.fmt = LVCFMT_LEFT;
    lvc.cx = ColumnWidthFor(column, font_);
    lvc.pszText = const_cast<wchar_t*>(column.title.c_str());
    ++column_count_;
    SendMessageW(list_, LVM_INSERTCOLUMNW, column_count_, reinterpret_cast<LPARAM>(&lvc));
    // The header knows best how wide its title is drawn; the list view is empty and has no
    // size yet, so this width is the title's alone.
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, column_count_, LVSCW_AUTOSIZE_USEHEADER);
    int title_width = static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, column_count_, 0));
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, column_count_, std::max(lvc.cx, title_width));
  }
  // Wine's list view measures its rows at its first paint with rows, setting its scroll bars
  // four times over then, each a drawing of milliseconds: a row printed off screen now, while
  // the form is not shown, spares the first search that.
  SendMessageW(list_, LVM_SETITEMCOUNT, 1, 0);
  PrintOffScreen(list_);
  DataChanged();
}

void DataGrid::DataChanged() {
  count_due_ = false;
  std::size_t rows = source_ != nullptr ? source_->row_count() : 0;
  // A virtual list view counts its items in an int.
  rows = std::min<std::size_t>(rows, 0x7FFFFFFF);
  ChangeQuietly(
      list_,
      [&] {
        ClearSelection();
        SendMessageW(list_, LVM_SETITEMCOUNT, rows, 0);
        if (rows > 0) SelectRow(0);
        // Fewer rows than a screen are few to print.
        if (rows < visible_rows()) PrintOffScreen(list_);
        ShowEmptyTextIfDue();  // drawn with the rows
      },
      RowsMoved::kYes, UserWaits::kYes);
  if (source_ != nullptr && source_->fetching()) {
    // The first slice waits a moment: the thread goes idle and the rows reach the screen.
    SetTimer(hwnd(), kFetchTimer, USER_TIMER_MINIMUM, nullptr);
  } else {
    KillTimer(hwnd(), kFetchTimer);
  }
}

void DataGrid::SetEmptyText(std::wstring text) { empty_text_ = std::move(text); }

bool DataGrid::ShowEmptyTextIfDue() {
  if (list_ == nullptr) return false;
  const bool empty = SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0) == 0 && !reading();
  const std::wstring& due = empty ? empty_text_ : std::wstring();
  if (due == shown_empty_text_) return false;
  shown_empty_text_ = due;
  SetWindowTextW(list_, due.c_str());
  return true;
}

void DataGrid::DrawEmptyText(HDC dc) {
  if (shown_empty_text_.empty() || SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0) != 0) return;
  RECT area = {};
  GetClientRect(list_, &area);
  HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
  RECT header_rect = {};
  if (header != nullptr && GetWindowRect(header, &header_rect)) {
    area.top += header_rect.bottom - header_rect.top;
  }
  win::SelectedObject font(dc, win::FontOrDefault(font_));
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  area.top += metrics.tmHeight;  // a row's height below the titles
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextW(dc, shown_empty_text_.c_str(), static_cast<int>(shown_empty_text_.size()), &area,
            DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}

void DataGrid::RowsAdded() {
  const std::size_t rows = std::min<std::size_t>(source_->row_count(), 0x7FFFFFFF);
  const auto old = static_cast<std::size_t>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
  if (rows == old) return;
  const auto top = static_cast<std::size_t>(SendMessageW(list_, LVM_GETTOPINDEX, 0, 0));
  ChangeQuietly(
      list_,
      [&] {
        SendMessageW(list_, LVM_SETITEMCOUNT, rows, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
        // A search whose first rows came after its first paint.
        if (old == 0) SelectRow(0);
      },
      old < top + visible_rows() ? RowsMoved::kYes : RowsMoved::kNo, UserWaits::kNo);
}

bool DataGrid::reading() const { return source_ != nullptr && (source_->fetching() || count_due_); }

void DataGrid::FetchMore() {
  if (!reading() || !IsWindowVisible(hwnd())) {
    KillTimer(hwnd(), kFetchTimer);
    return;
  }
  // A slice and a new count (with a scroll bar drawn again, under Wine up to tens of
  // milliseconds) each hold the window a while: they go in ticks of their own.
  if (count_due_) {
    count_due_ = false;
    RowsAdded();
    count_throttle_.Counted();
    if (!reading()) KillTimer(hwnd(), kFetchTimer);
    // A search whose scan ended without a row.
    if (ShowEmptyTextIfDue()) InvalidateRect(list_, nullptr, TRUE);
    return;
  }
  bool more = false;
  try {
    more = source_->FetchMore(kFetchSliceMs);
  } catch (...) {
    DataChanged();  // empty before the error report shows
    throw;
  }
  // Not after every slice while the screen is full.
  count_due_ = count_throttle_.Due(
      more, static_cast<std::size_t>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)), visible_rows());
  if (!reading()) KillTimer(hwnd(), kFetchTimer);
}

void DataGrid::ResumeFetching() {
  if (reading()) SetTimer(hwnd(), kFetchTimer, USER_TIMER_MINIMUM, nullptr);
}

std::size_t DataGrid::visible_rows() const {
  return static_cast<std::size_t>(SendMessageW(list_, LVM_GETCOUNTPERPAGE, 0, 0)) + 1;
}

void DataGrid::ClearSelection() {
  LVITEMW state = {};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  int focused = current_row();
  // Looking for selected rows walks every row: skip it when only the current row is selected.
  bool only_current = focused >= 0 && SendMessageW(list_, LVM_GETSELECTEDCOUNT, 0, 0) == 1 &&
                      SendMessageW(list_, LVM_GETITEMSTATE, focused, LVIS_SELECTED) != 0;
  if (!only_current) {
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&state));
  } else {
    SendMessageW(list_, LVM_SETITEMSTATE, focused, reinterpret_cast<LPARAM>(&state));
  }
}

void DataGrid::SelectRow(int row) {
  LVITEMW state = {};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list_, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
  SendMessageW(list_, LVM_SETSELECTIONMARK, 0, row);
  SendMessageW(list_, LVM_ENSUREVISIBLE, row, FALSE);
}

int DataGrid::current_row() const {
  return static_cast<int>(
      SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

void DataGrid::CopySelection() const {
  if (source_ == nullptr) return;
  std::size_t rows = source_->row_count();
  std::wstring text;
  int item = -1;
  for (;;) {
    item = static_cast<int>(
        SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(item), LVNI_SELECTED));
    if (item < 0 || static_cast<std::size_t>(item) >= rows) break;
    for (std::size_t c = 0; c < column_count_; ++c) {
      if (c > 0) text += L'\t';
      text += source_->CellText(static_cast<std::size_t>(item), c);
    }
    text += L"\r\n";
  }
  if (text.empty()) return;
  std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  win::UniqueHglobal memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
  if (!memory) throw std::runtime_error("GlobalAlloc: out of memory");
  CopyMemory(GlobalLock(memory.get()), text.c_str(), bytes);
  GlobalUnlock(memory.get());
  if (!OpenClipboard(hwnd())) win::ThrowLastError("OpenClipboard");
  EmptyClipboard();
  // Once the clipboard has taken the memory, it frees it.
  if (SetClipboardData(CF_UNICODETEXT, memory.get()) != nullptr) memory.release();
  CloseClipboard();
}

void DataGrid::InvalidateRow(int row) {
  if (row >= 0) SendMessageW(list_, LVM_REDRAWITEMS, row, row);
}

bool DataGrid::MoveColumn(bool forward) {
  int row = current_row();
  int rows = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
  int columns = static_cast<int>(column_count_);
  if (rows == 0 || columns == 0 || row < 0) return false;
  int column = current_column_ + (forward ? 1 : -1);
  if (column >= columns || column < 0) {
    int next_row = row + (forward ? 1 : -1);
    if (next_row < 0 || next_row >= rows) return false;
    column = forward ? 0 : columns - 1;
    ClearSelection();
    SelectRow(next_row);
    row = next_row;
  }
  current_column_ = column;
  ScrollColumnIntoView();
  InvalidateRow(row);
  return true;
}

void DataGrid::ScrollColumnIntoView() {
  int row = std::max(current_row(), 0);
  RECT cell = {};
  cell.top = current_column_ + 1;
  cell.left = LVIR_BOUNDS;
  if (!SendMessageW(list_, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell))) return;
  RECT client = {};
  GetClientRect(list_, &client);
  int dx = 0;
  if (cell.right > client.right) dx = cell.right - client.right;
  if (cell.left - dx < client.left) dx = cell.left - client.left;
  if (dx != 0) SendMessageW(list_, LVM_SCROLL, dx, 0);
}

void DataGrid::OnGetDispInfo(NMLVDISPINFOW* info) {
  LVITEMW& item = info->item;
  if ((item.mask & LVIF_TEXT) == 0 || item.pszText == nullptr || item.cchTextMax <= 0) return;
  item.pszText[0] = L'\0';
  if (source_ == nullptr || item.iSubItem <= 0 || item.iItem < 0) return;
  std::size_t column = static_cast<std::size_t>(item.iSubItem - 1);
  std::size_t row = static_cast<std::size_t>(item.iItem);
  // The source may have fewer rows than the control until DataChanged() catches up.
  if (column >= column_count_ || row >= source_->row_count()) return;
  try {
    cell_ = source_->CellText(row, column);
  } catch (...) {
    if (!cell_error_) {
      cell_error_ = std::current_exception();
      PostMessageW(hwnd(), kMsgCellFailed, 0, 0);
    }
    return;
  }
  lstrcpynW(item.pszText, cell_.c_str(), item.cchTextMax);
}

void DataGrid::DrawIndicator(HDC dc, int row, bool highlighted) {
  RECT bounds = {};
  bounds.left = LVIR_BOUNDS;
  if (!SendMessageW(list_, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&bounds))) return;
  int width = static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, 0, 0));
  int height = bounds.bottom - bounds.top;
  int size = std::max(3, std::min(width, height) / 2);  // the triangle's height
  int cx = bounds.left + (width - size / 2) / 2;
  int cy = bounds.top + height / 2;
  POINT triangle[3] = {
      {cx - size / 4, cy - size / 2}, {cx - size / 4, cy + size / 2}, {cx + size / 4 + 1, cy}};
  COLORREF color = GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  win::UniqueHbrush brush(CreateSolidBrush(color));
  win::UniqueHpen pen(CreatePen(PS_SOLID, 1, color));
  win::SelectedObject selected_brush(dc, brush.get());
  win::SelectedObject selected_pen(dc, pen.get());
  Polygon(dc, triangle, 3);
}

LRESULT DataGrid::OnCustomDraw(NMLVCUSTOMDRAW* draw) {
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      // The end of the paint is told to this window too (CDDS_POSTPAINT), for the empty
      // text; a watcher of the tests sees there when rows reached the screen.
      return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    case CDDS_POSTPAINT:
      DrawEmptyText(draw->nmcd.hdc);
      return CDRF_DODEFAULT;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT: {
      int row = static_cast<int>(draw->nmcd.dwItemSpec);
      if (row != current_row()) return CDRF_DODEFAULT;
      // The list view paints a selected row in the highlight colour only while it has the focus.
      bool highlighted =
          GetFocus() == list_ && SendMessageW(list_, LVM_GETITEMSTATE, row, LVIS_SELECTED) != 0;
      DrawIndicator(draw->nmcd.hdc, row, highlighted);
      if (GetFocus() == list_ && column_count_ > 0) {
        // The current cell: a dotted frame, as the list view's own focus frame spans the row.
        RECT cell = {};
        cell.top = current_column_ + 1;
        cell.left = LVIR_BOUNDS;
        if (SendMessageW(list_, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell))) {
          InflateRect(&cell, -1, -1);
          DrawFocusRect(draw->nmcd.hdc, &cell);
        }
      }
      return CDRF_DODEFAULT;
    }
  }
  return CDRF_DODEFAULT;
}

LRESULT DataGrid::OnNotify(NMHDR* header) {
  if (header->hwndFrom == list_) {
    switch (header->code) {
      case LVN_GETDISPINFOW:
        OnGetDispInfo(reinterpret_cast<NMLVDISPINFOW*>(header));
        return 0;
      case NM_CUSTOMDRAW:
        return OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
      case LVN_KEYDOWN: {
        auto* key = reinterpret_cast<NMLVKEYDOWN*>(header);
        if (key->wVKey == 'C' && KeyDown(VK_CONTROL)) CopySelection();
        return 0;
      }
      case NM_CLICK: {
        auto* click = reinterpret_cast<NMITEMACTIVATE*>(header);
        LVHITTESTINFO hit = {};
        hit.pt = click->ptAction;
        SendMessageW(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        if (hit.iItem >= 0 && hit.iSubItem > 0) {
          current_column_ = hit.iSubItem - 1;
          InvalidateRow(hit.iItem);
        }
        return 0;
      }
    }
    return 0;
  }
  // The indicator column keeps its width.
  HWND list_header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
  if (header->hwndFrom == list_header) {
    auto* item = reinterpret_cast<NMHEADERW*>(header);
    switch (header->code) {
      case HDN_BEGINTRACKW:
      case HDN_BEGINTRACKA:
      case HDN_DIVIDERDBLCLICKW:
      case HDN_DIVIDERDBLCLICKA:
        return item->iItem == 0 ? TRUE : FALSE;
    }
  }
  return 0;
}

LRESULT DataGrid::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      if (list_ != nullptr) MoveWindow(list_, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (list_ != nullptr) SetFocus(list_);
      return 0;
    case WM_NOTIFY:
      return OnNotify(reinterpret_cast<NMHDR*>(lp));
    case kMsgCellFailed: {
      std::exception_ptr error = std::exchange(cell_error_, nullptr);
      if (list_ != nullptr &&
          static_cast<std::size_t>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)) !=
              std::min<std::size_t>(source_ != nullptr ? source_->row_count() : 0, 0x7FFFFFFF)) {
        DataChanged();
      }
      if (error) std::rethrow_exception(error);
      return 0;
    }
    case WM_TIMER:
      if (wp == kFetchTimer) {
        FetchMore();
        return 0;
      }
      break;
    case WM_NCDESTROY:
      list_procedure_.Restore();
      list_ = nullptr;
      break;
  }
  return Window::OnMessage(msg, wp, lp);
}

LRESULT CALLBACK DataGrid::ListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = OwnProcedure::Data<DataGrid>(hwnd);
  if (self == nullptr) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_GETDLGCODE: {
      LRESULT code = self->list_procedure_.CallPrevious(hwnd, msg, wp, lp);
      // Tab moves between cells, except where it would leave the last (or first) cell.
      auto* m = reinterpret_cast<MSG*>(lp);
      if (m != nullptr && m->message == WM_KEYDOWN && m->wParam == VK_TAB && !KeyDown(VK_CONTROL)) {
        bool forward = !KeyDown(VK_SHIFT);
        int row = self->current_row();
        int rows = static_cast<int>(SendMessageW(hwnd, LVM_GETITEMCOUNT, 0, 0));
        int columns = static_cast<int>(self->column_count_);
        bool at_edge = rows == 0 || row < 0 ||
                       (forward ? row == rows - 1 && self->current_column_ >= columns - 1
                                : row == 0 && self->current_column_ <= 0);
        if (!at_edge) code |= DLGC_WANTTAB;
      }
      return code;
    }
    case WM_KEYDOWN:
      if (wp == VK_TAB && !KeyDown(VK_CONTROL)) {
        self->MoveColumn(!KeyDown(VK_SHIFT));
        return 0;
      }
      break;
    case WM_CHAR:
      if (wp == L'\t') return 0;
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      self->InvalidateRow(self->current_row());
      break;
  }
  if (LRESULT answer = 0; AnswerGridProbe(msg, self->reading(), answer)) return answer;
  if (msg == WM_NCDESTROY) {
    LRESULT result = self->list_procedure_.CallPrevious(hwnd, msg, wp, lp);
    self->list_procedure_.Restore();
    return result;
  }
  return self->list_procedure_.CallPrevious(hwnd, msg, wp, lp);
}

}  // namespace ui
