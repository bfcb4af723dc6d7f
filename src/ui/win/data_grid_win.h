// A read-only data grid on a virtual list view: the rows are never copied into the control,
// it asks for the cells it shows, so a result of any size appears at once. A narrow first
// column marks the current row; Tab moves between the cells of the current row; Ctrl+C copies
// the selected rows as tab-separated text.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "ui/win/grid_redraw_win.h"
#include "ui/win/own_procedure_win.h"
#include "ui/win/window_win.h"

namespace ui {

// What a grid shows. Read on demand, from the user-interface thread only.
class GridSource {
 public:
  struct Column {
    std::wstring title;
    int width_in_chars = 10;  // in average characters of the grid's font
  };
  virtual ~GridSource() = default;
  virtual std::vector<Column> columns() const = 0;
  // 0 while there is nothing to show (for a query: while it is closed).
  virtual std::size_t row_count() const = 0;
  // REQUIRES: row < row_count(), column < columns().size().
  virtual std::wstring CellText(std::size_t row, std::size_t column) const = 0;
  // A source that reads its rows a part at a time (a query opened with its first rows) is
  // fetching until it has them all; FetchMore reads on for about `milliseconds`, adding rows
  // at the end, and returns fetching().
  virtual bool fetching() const { return false; }
  virtual bool FetchMore(int /*milliseconds*/) { return false; }
};

class DataGrid : public Window {
 public:
  struct Args {
    HWND parent = nullptr;
    int id = 0;
    HFONT font = nullptr;
  };
  // The grid window with its list view; positioned later with MoveWindow.
  void Create(const Args& args);

  ~DataGrid() override;

  // The list view that holds the focus and the rows.
  HWND list_view() const { return list_; }

  // Binds the grid to a source (not owned; must outlive the grid) and makes its columns.
  void SetSource(GridSource* source);
  // The source's rows changed: re-reads their count and makes the first row current. A
  // source that is fetching reads the rest in slices from the message loop (a timer of the
  // grid), the grid growing as they come; the next DataChanged stops that, and so does hiding
  // the grid until ResumeFetching().
  void DataChanged();
  // Reads on if the source was left fetching while the grid was hidden.
  void ResumeFetching();
  // Shown in the empty area while the grid has no rows and reads none ("" for nothing), from
  // the next DataChanged on; the list view's window text is what is shown there.
  void SetEmptyText(std::wstring text);
  // The rows a screen shows, the last one partly.
  std::size_t visible_rows() const;

  // -1 when there are no rows.
  int current_row() const;
  // Index of the current data column (0 = first data column).
  int current_column() const { return current_column_; }

  // Puts the selected rows on the clipboard as tab-separated text.
  void CopySelection() const;

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  static LRESULT CALLBACK ListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT OnNotify(NMHDR* header);
  LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw);
  void OnGetDispInfo(NMLVDISPINFOW* info);
  // Tab / Shift+Tab; false when the move leaves the grid.
  bool MoveColumn(bool forward);
  void ScrollColumnIntoView();
  void InvalidateRow(int row);
  // The source has more rows at its end: the count follows, nothing else moves.
  void RowsAdded();
  void FetchMore();
  // Fetching, or with rows fetched that the list view does not count yet.
  bool reading() const;
  void ClearSelection();
  // Makes `row` the current and only selected row, and scrolls it into view.
  void SelectRow(int row);
  void DrawIndicator(HDC dc, int row, bool highlighted);
  int ColumnWidthFor(const GridSource::Column& column, HFONT font) const;
  // Makes the list view's text the empty text when due, or nothing; true when it changed.
  bool ShowEmptyTextIfDue();
  void DrawEmptyText(HDC dc);

  HWND list_ = nullptr;
  OwnProcedure list_procedure_;
  HFONT font_ = nullptr;
  GridSource* source_ = nullptr;
  std::size_t column_count_ = 0;  // data columns
  int current_column_ = 0;
  std::wstring cell_;              // the text of the cell last asked for
  std::exception_ptr cell_error_;  // of a cell, until it is reported
  std::wstring empty_text_;
  std::wstring shown_empty_text_;
  RowCountThrottle count_throttle_;
  bool count_due_ = false;  // the next tick gives the list view the source's row count
};

}  // namespace ui
