/*
 * Reads texts out of common controls that belong to another process. Messages such as
 * LVM_GETITEMTEXTW carry a pointer that is used in the control's own process, so the struct and
 * its text buffer are allocated there, filled with WriteProcessMemory and read back after the
 * message. ListViewReader keeps one such buffer for its lifetime, and ColumnTitle and Cell both
 * overwrite it, so calls on one reader must not overlap. The structs hold pointers and are written
 * in this process's layout, so both processes need the same pointer size.
 */
#include "list_view_reader_win.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

namespace e2e {
namespace {

constexpr std::size_t kTextChars = 512;
constexpr std::size_t kStructBytes = 256;  // room for LVITEMW or LVCOLUMNW

}  // namespace

ListViewReader::ListViewReader(HWND list) : list_(list) {
  DWORD pid = 0;
  GetWindowThreadProcessId(list, &pid);
  process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (process_ == nullptr) throw std::runtime_error("OpenProcess failed");
  remote_ = VirtualAllocEx(process_, nullptr, kStructBytes + kTextChars * sizeof(wchar_t),
                           MEM_COMMIT, PAGE_READWRITE);
  if (remote_ == nullptr) {
    // The destructor does not run when the constructor throws, so the handle is closed here.
    CloseHandle(process_);
    throw std::runtime_error("VirtualAllocEx failed");
  }
}

ListViewReader::~ListViewReader() {
  VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
  CloseHandle(process_);
}

int ListViewReader::row_count() const {
  return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
}

int ListViewReader::column_count() const {
  HWND header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
  return static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
}

int ListViewReader::ColumnWidth(int column) const {
  return static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, column, 0));
}

// Starting from -1 lets the search find row 0 too.
int ListViewReader::FocusedRow() const {
  return static_cast<int>(
      SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

std::wstring ListViewReader::ColumnTitle(int column) const {
  auto* text = static_cast<char*>(remote_) + kStructBytes;
  LVCOLUMNW lvc = {};
  lvc.mask = LVCF_TEXT;
  lvc.pszText = reinterpret_cast<wchar_t*>(text);
  lvc.cchTextMax = kTextChars;
  wchar_t empty = 0;
  WriteProcessMemory(process_, remote_, &lvc, sizeof lvc, nullptr);
  // Clears the text an earlier call left in the shared buffer.
  WriteProcessMemory(process_, text, &empty, sizeof empty, nullptr);
  if (!SendMessageW(list_, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(remote_))) return L"?";
  wchar_t buffer[kTextChars] = {};
  // Reads one character less than the buffer holds, so the zero in its last place ends the string.
  ReadProcessMemory(process_, text, buffer, sizeof buffer - sizeof(wchar_t), nullptr);
  return buffer;
}

std::wstring ListViewReader::Cell(int row, int column) const {
  auto* text = static_cast<char*>(remote_) + kStructBytes;
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = reinterpret_cast<wchar_t*>(text);
  item.cchTextMax = kTextChars;
  WriteProcessMemory(process_, remote_, &item, sizeof item, nullptr);
  // The row travels in wParam and the column in iSubItem; the result is the number of characters
  // copied, and 0 leaves the cell's text empty.
  LRESULT n = SendMessageW(list_, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote_));
  wchar_t buffer[kTextChars] = {};
  if (n > 0) {
    ReadProcessMemory(process_, text, buffer,
                      static_cast<SIZE_T>(std::min<LRESULT>(n, kTextChars - 1)) * sizeof(wchar_t),
                      nullptr);
  }
  return buffer;
}

std::vector<std::vector<std::wstring>> ListViewReader::Rows(int first_column, int limit) const {
  std::vector<std::vector<std::wstring>> rows;
  // The limit bounds the cost, as each cell takes a message and two copies between processes: of
  // 200000 rows, the default reads 1000.
  int count = std::min(row_count(), limit);
  int columns = column_count();
  for (int r = 0; r < count; ++r) {
    std::vector<std::wstring> row;
    for (int c = first_column; c < columns; ++c) row.push_back(Cell(r, c));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Works like ListViewReader but with a buffer for this one call, and returns an empty list instead
// of throwing when the process or the buffer is not to be had.
std::vector<Tooltip> ReadTooltips(HWND tooltips) {
  std::vector<Tooltip> tools;
  DWORD pid = 0;
  GetWindowThreadProcessId(tooltips, &pid);
  HANDLE process =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (process == nullptr) return tools;
  void* remote = VirtualAllocEx(process, nullptr, kStructBytes + kTextChars * sizeof(wchar_t),
                                MEM_COMMIT, PAGE_READWRITE);
  auto* text = static_cast<char*>(remote) + kStructBytes;
  int count = static_cast<int>(SendMessageW(tooltips, TTM_GETTOOLCOUNT, 0, 0));
  for (int i = 0; remote != nullptr && i < count; ++i) {
    TTTOOLINFOW info = {};
    info.cbSize = sizeof info;
    info.lpszText = reinterpret_cast<wchar_t*>(text);
    wchar_t buffer[kTextChars] = {};
    WriteProcessMemory(process, remote, &info, sizeof info, nullptr);
    // The local buffer is still all zeros here, which wipes the previous tool's text.
    WriteProcessMemory(process, text, buffer, sizeof buffer, nullptr);
    // A tool that cannot be read is skipped, so the list may be shorter than the tool count.
    if (!SendMessageW(tooltips, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(remote))) continue;
    ReadProcessMemory(process, remote, &info, sizeof info, nullptr);
    ReadProcessMemory(process, text, buffer, sizeof buffer - sizeof(wchar_t), nullptr);
    // uId is a window handle for tools registered with TTF_IDISHWND; for others it is just a
    // number.
    tools.push_back({reinterpret_cast<HWND>(info.uId), buffer});
  }
  if (remote != nullptr) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return tools;
}

}  // namespace e2e
