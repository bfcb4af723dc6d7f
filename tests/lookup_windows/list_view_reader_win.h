// Reads a list view of another process: its column titles and widths and the texts of its
// cells, through a buffer placed in that process.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

class ListViewReader {
 public:
  explicit ListViewReader(HWND list);
  ~ListViewReader();
  ListViewReader(const ListViewReader&) = delete;
  ListViewReader& operator=(const ListViewReader&) = delete;

  int row_count() const;
  int column_count() const;
  std::wstring ColumnTitle(int column) const;
  int ColumnWidth(int column) const;
  std::wstring Cell(int row, int column) const;
  // Rows [0, min(count, limit)), columns [first_column, column_count()).
  std::vector<std::vector<std::wstring>> Rows(int first_column = 1, int limit = 1000) const;
  // The row with the focus (the current row), or -1.
  int FocusedRow() const;

 private:
  HWND list_;
  HANDLE process_ = nullptr;
  void* remote_ = nullptr;  // a struct followed by a text buffer
};

// The tools of a tooltip window of another process: the control each one is for and its text.
struct Tooltip {
  HWND control = nullptr;
  std::wstring text;
};
std::vector<Tooltip> ReadTooltips(HWND tooltips);

}  // namespace e2e
