// The narrow argv is in the ANSI code page: the wide command line keeps every character. A
// console is written in UTF-16, whatever its code page.
#include <windows.h>
#include <shellapi.h>

#include <iostream>
#include <streambuf>

#include "console.h"
#include "win/text_win.h"

namespace mkdb_tool {

namespace {

// Passes whole lines on: to a console as UTF-16, to anything else as the UTF-8 bytes.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(DWORD which) : handle_(GetStdHandle(which)) {
    DWORD mode = 0;
    console_ = handle_ != INVALID_HANDLE_VALUE && GetConsoleMode(handle_, &mode) != 0;
  }

 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    pending_.push_back(static_cast<char>(c));
    if (c == '\n' || pending_.size() >= kLimit) Flush();
    return c;
  }
  int sync() override {
    Flush();
    return 0;
  }

 private:
  static constexpr std::size_t kLimit = 4096;

  void Flush() {
    if (pending_.empty() || handle_ == INVALID_HANDLE_VALUE) return;
    // A character cut at the end waits for its other bytes.
    std::size_t end = pending_.size();
    std::size_t lead = end;
    while (lead > 0 && end - lead < 4 &&
           (static_cast<unsigned char>(pending_[lead - 1]) & 0xC0) == 0x80) {
      --lead;
    }
    if (lead > 0) {
      const auto byte = static_cast<unsigned char>(pending_[lead - 1]);
      const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
      if (end - (lead - 1) < length) end = lead - 1;
    }
    const std::string text = pending_.substr(0, end);
    pending_.erase(0, end);
    DWORD done = 0;
    if (console_) {
      const std::wstring wide = win::ToWide(text);
      WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr);
    } else {
      WriteFile(handle_, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
    }
  }

  HANDLE handle_;
  bool console_ = false;
  std::string pending_;
};

}  // namespace

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> out;
  for (int i = 1; i < count; ++i) out.push_back(win::FromWide(wide[i]));
  LocalFree(wide);
  return out;
}

void ShowUtf8OnConsole() {
  // Never destroyed: the streams are flushed at exit, after static objects may be gone.
  std::cout.rdbuf(new ConsoleBuffer(STD_OUTPUT_HANDLE));
  std::cerr.rdbuf(new ConsoleBuffer(STD_ERROR_HANDLE));
}

}  // namespace mkdb_tool
