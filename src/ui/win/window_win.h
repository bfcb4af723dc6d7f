// Base of every window of the program: one window procedure routes each message to
// the object that owns the window.
#pragma once

#include <windows.h>

#include <string>

namespace ui {

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  HWND hwnd() const { return hwnd_; }

 protected:
  struct CreateArgs {
    const wchar_t* class_name = nullptr;  // registered on first use with this object's procedure
    std::wstring text;
    DWORD style = 0;
    DWORD ex_style = 0;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
    HWND parent = nullptr;
    HMENU menu_or_id = nullptr;  // the menu bar of a top-level window, the id of a child
    HBRUSH background = nullptr;
    HICON icon = nullptr;
    UINT class_style = 0;
  };
  // Creates the window. Throws std::runtime_error with the system's text on failure.
  void CreateWindowFor(const CreateArgs& args);

  // Handles one message; the default passes it to DefWindowProcW. Exceptions thrown here
  // are caught by the window procedure and shown by the application's error report.
  virtual LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  HWND hwnd_ = nullptr;
};

}  // namespace ui
