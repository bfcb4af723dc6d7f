/*
 * Drives the grid and the masked field through real windows: the tests send them messages and
 * compare what the controls then report. Each test builds its own TestForm, after the suite has
 * initialized Application once. The grid tests bind a CountingSource, whose generated texts show
 * which row and column a cell came from.
 */
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/win/application_win.h"
#include "ui/win/controls_win.h"
#include "ui/win/data_grid_win.h"
#include "ui/win/form_win.h"
#include "ui/win/mask_edit_win.h"
#include "win/text_win.h"

namespace ui {
namespace {

// Rows "r<i>c<j>", counting how many cells were asked for.
class CountingSource : public GridSource {
 public:
  explicit CountingSource(std::size_t rows) : rows_(rows) {}
  std::vector<Column> columns() const override {
    return {{L"Страна", 30}, {L"Код", 5}, {L"Номера", 15}};
  }
  std::size_t row_count() const override { return rows_; }
  std::wstring CellText(std::size_t row, std::size_t column) const override {
    ++asked;
    return L"r" + std::to_wstring(row) + L"c" + std::to_wstring(column);
  }
  // Open to the tests, which change the count and then call DataChanged() so that the grid reads
  // it again.
  std::size_t rows_;
  // Mutable because CellText is const yet has to count its calls.
  mutable std::size_t asked = 0;
};

// The form is created first, since both controls need its window as parent and its font.
class TestForm : public Form {
 public:
  TestForm() {
    FormArgs args;
    args.class_name = L"KaldoraGridTestForm";
    args.caption = L"test";
    args.width = 500;
    args.height = 300;
    CreateForm(args);
    grid.Create({hwnd(), 10, font()});
    MoveWindow(grid.hwnd(), 0, 70, 480, 200, TRUE);
    def.Create({hwnd(), 8, 8, 65, 21, 11, font()});
  }
  DataGrid grid;
  MaskEdit def{DigitMask(3)};
};

// Reads a cell as the list view reports it. `sub` counts the indicator as 0, so data column 2 is
// sub 3. Text beyond 127 characters would be cut. On a virtual list each call asks the source
// again and so raises its counter.
std::wstring CellOf(HWND list, int row, int sub) {
  wchar_t buffer[128] = {};
  LVITEMW item = {};
  item.iSubItem = sub;
  item.pszText = buffer;
  item.cchTextMax = 128;
  SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  return buffer;
}

// Handles what is queued, then returns instead of waiting for more.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

class GridAndMask : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Application::Initialize(); }
};

TEST_F(GridAndMask, GridShowsAMillionRowsAskingOnlyForWhatItPaints) {
  TestForm form;
  CountingSource source(1000000);
  form.grid.SetSource(&source);
  form.Show();
  UpdateWindow(form.grid.list_view());
  Pump();
  HWND list = form.grid.list_view();
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 1000000);
  // Checked before the CellOf calls below, which ask for further cells. The bound is tiny beside
  // the three million cells of the source.
  EXPECT_LT(source.asked, 500u);
  EXPECT_EQ(CellOf(list, 999999, 3), L"r999999c2");
  EXPECT_EQ(CellOf(list, 0, 0), L"");  // the indicator column has no text
  EXPECT_EQ(form.grid.current_row(), 0);
  // Widths follow the width in characters; the indicator column is narrow.
  int indicator = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
  int wide = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0));
  int narrow = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 2, 0));
  EXPECT_LT(indicator, narrow);
  // 30 characters against 5 is a ratio of six; asking for four leaves room for a fixed extra in
  // each width.
  EXPECT_GT(wide, 4 * narrow);

  source.rows_ = 0;
  form.grid.DataChanged();
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(form.grid.current_row(), -1);
}

TEST_F(GridAndMask, TabWalksTheCellsAndCtrlCCopiesTheSelectedRows) {
  TestForm form;
  CountingSource source(2);
  form.grid.SetSource(&source);
  form.Show();
  HWND list = form.grid.list_view();
  SetFocus(list);
  // From row 0, column 0 the four steps reach column 1, column 2, row 1 column 0, and row 1 column
  // 1.
  for (int i = 0; i < 4; ++i) SendMessageW(list, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(form.grid.current_row(), 1);  // past the last column onto the next row
  EXPECT_EQ(form.grid.current_column(), 1);

  form.grid.CopySelection();
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(data, nullptr);
  // Copied into a string while the clipboard is open, as the memory belongs to the clipboard.
  std::wstring text = static_cast<const wchar_t*>(GlobalLock(data));
  GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(text, L"r1c0\tr1c1\tr1c2\r\n");
}

TEST_F(GridAndMask, MaskedFieldTakesDigitsOnlyAndReadsBlanksForUnfilledPositions) {
  TestForm form;
  HWND edit = form.def.hwnd();
  EXPECT_EQ(WindowText(edit), L"+++");
  EXPECT_EQ(form.def.Value(), "   ");
  SendMessageW(edit, EM_SETSEL, 0, 0);
  // The letter and the space are refused without using up a position, so 9 and 1 land side by
  // side.
  for (wchar_t ch : std::wstring(L"9x 1")) SendMessageW(edit, WM_CHAR, ch, 0);
  EXPECT_EQ(WindowText(edit), L"91+");
  SendMessageW(edit, WM_CHAR, VK_BACK, 0);
  EXPECT_EQ(form.def.Value(), "9  ");
  // Typing at the last position leaves the gap before it, which Value() reads as a blank.
  SendMessageW(edit, EM_SETSEL, 2, 2);
  SendMessageW(edit, WM_CHAR, L'6', 0);
  EXPECT_EQ(form.def.Value(), "9 6");
  SendMessageW(edit, EM_SETSEL, 0, 0);
  // Delete blanks the 9 in place; the 6 does not move left.
  SendMessageW(edit, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(WindowText(edit), L"++6");
  EXPECT_EQ(form.def.Value(), "  6");
}

}  // namespace
}  // namespace ui
