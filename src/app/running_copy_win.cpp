#include "app/running_copy_win.h"

#include <cstdint>
#include <string>

#include "win/module_file_name_win.h"

namespace app {
namespace {

// Long enough for a first copy that is still opening its database under Wine.
constexpr DWORD kWaitForFirstMs = 15000;

// One name per executable (two installed copies with databases of their own may both run),
// within the user's session.
std::wstring CopyName() {
  std::wstring path = win::ModuleFileName();
  CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (wchar_t ch : path) {
    hash = (hash ^ static_cast<std::uint16_t>(ch)) * 1099511628211ull;
  }
  wchar_t hex[17] = {};
  for (int i = 15; i >= 0; --i, hash >>= 4) hex[i] = L"0123456789abcdef"[hash & 0xF];
  return std::wstring(L"Local\\Kaldora.RunningCopy.") + hex;
}

}  // namespace

RunningCopy::RunningCopy() {
  mapping_.reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG),
                                    CopyName().c_str()));
  if (!mapping_) return;  // nothing to share: run as if alone
  first_ = GetLastError() != ERROR_ALREADY_EXISTS;
  shared_ = static_cast<volatile LONG*>(
      MapViewOfFile(mapping_.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(LONG)));
  if (shared_ == nullptr) first_ = true;
}

RunningCopy::~RunningCopy() {
  if (shared_ != nullptr) {
    if (first_) InterlockedExchange(shared_, 0);
    UnmapViewOfFile(const_cast<LONG*>(shared_));
  }
}

void RunningCopy::Announce(HWND main_window) {
  if (shared_ == nullptr) return;
  InterlockedExchange(shared_, static_cast<LONG>(reinterpret_cast<std::uintptr_t>(main_window)));
}

void RunningCopy::BringFirstForward() const {
  if (shared_ == nullptr) return;
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    auto window = reinterpret_cast<HWND>(
        static_cast<std::uintptr_t>(static_cast<ULONG>(InterlockedCompareExchange(shared_, 0, 0))));
    if (window != nullptr && IsWindow(window)) {
      DWORD process = 0;
      GetWindowThreadProcessId(window, &process);
      // The first copy may take the foreground: this start is the user's latest input.
      AllowSetForegroundWindow(process);
      PostMessageW(window, kMsgShowMainWindow, 0, 0);
      return;
    }
    if (GetTickCount64() - start >= kWaitForFirstMs) return;
    Sleep(50);
  }
}

}  // namespace app
