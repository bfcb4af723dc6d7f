// Sole owners of Win32 handles.
#pragma once

#include <windows.h>

#include <utility>

namespace ui {

// Owner of one handle whose empty value is null. `Close` is a template argument, so an owner
// stores nothing but the handle, and owners with different closers are different types that can't
// be mixed up.
template <typename T, auto Close>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(T handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  // Taking the handle out of `other` first makes moving an object onto itself harmless: `release`
  // leaves it null, `reset` then closes nothing and puts the same handle back.
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  T get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  T release() { return std::exchange(handle_, nullptr); }
  // Closes what is held, then takes over `handle`. There is no test for the same handle: passing
  // the one already held would close it and keep the dead value.
  void reset(T handle = nullptr) {
    if (handle_ != nullptr) Close(handle_);
    handle_ = handle;
  }

 private:
  T handle_ = nullptr;
};

// One closer for fonts, brushes, pens and bitmaps, since their handle types convert to HGDIOBJ.
inline void DeleteGdiObject(HGDIOBJ object) { ::DeleteObject(object); }
inline void CloseKernelHandle(HANDLE handle) { ::CloseHandle(handle); }

using UniqueHfont = UniqueHandle<HFONT, DeleteGdiObject>;
using UniqueHbrush = UniqueHandle<HBRUSH, DeleteGdiObject>;
using UniqueHpen = UniqueHandle<HPEN, DeleteGdiObject>;
using UniqueHbitmap = UniqueHandle<HBITMAP, DeleteGdiObject>;
using UniqueHicon = UniqueHandle<HICON, ::DestroyIcon>;
using UniqueHmenu = UniqueHandle<HMENU, ::DestroyMenu>;
using UniqueHwnd = UniqueHandle<HWND, ::DestroyWindow>;

// A kernel handle whose empty value is INVALID_HANDLE_VALUE (files).
class UniqueFile {
 public:
  UniqueFile() = default;
  explicit UniqueFile(HANDLE handle) : handle_(handle) {}
  UniqueFile(UniqueFile&& other) noexcept
      : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  UniqueFile& operator=(UniqueFile&& other) noexcept {
    reset(std::exchange(other.handle_, INVALID_HANDLE_VALUE));
    return *this;
  }
  UniqueFile(const UniqueFile&) = delete;
  UniqueFile& operator=(const UniqueFile&) = delete;
  ~UniqueFile() { reset(); }

  HANDLE get() const { return handle_; }
  // Win32 calls differ in what they return on failure, CreateFileW INVALID_HANDLE_VALUE and others
  // null, so both count as empty and neither reaches CloseHandle.
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  void reset(HANDLE handle = INVALID_HANDLE_VALUE) {
    if (*this) ::CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// BeginPaint for the scope's length; EndPaint when it ends.
class PaintScope {
 public:
  explicit PaintScope(HWND hwnd) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &paint_)) {}
  ~PaintScope() { EndPaint(hwnd_, &paint_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

  HDC dc() const { return dc_; }

 private:
  HWND hwnd_;
  // Must stay declared before `dc_`: members are initialised in this order, so the structure is
  // zeroed before BeginPaint fills it. The other way round EndPaint would get a cleared one.
  PAINTSTRUCT paint_ = {};
  HDC dc_;
};

}  // namespace ui
