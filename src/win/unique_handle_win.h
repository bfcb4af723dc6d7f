// Sole owners of Win32 handles: each type names what empties and what closes it.
#pragma once

#include <windows.h>

#include <utility>

namespace win {

// A handle whose empty value is null, closed by `Close`.
template <typename T, auto Close>
struct NullEmptyHandle {
  using Type = T;
  static T Empty() { return nullptr; }
  static void Free(T handle) { Close(handle); }
};

// A kernel handle whose empty value is INVALID_HANDLE_VALUE (files); null counts as empty too.
struct FileHandle {
  using Type = HANDLE;
  static HANDLE Empty() { return INVALID_HANDLE_VALUE; }
  static void Free(HANDLE handle) { ::CloseHandle(handle); }
};

template <typename Traits>
class UniqueHandle {
 public:
  using T = typename Traits::Type;

  UniqueHandle() = default;
  explicit UniqueHandle(T handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  T get() const { return handle_; }
  explicit operator bool() const { return handle_ != Traits::Empty() && handle_ != nullptr; }
  T release() { return std::exchange(handle_, Traits::Empty()); }
  void reset(T handle = Traits::Empty()) {
    if (*this) Traits::Free(handle_);
    handle_ = handle;
  }

 private:
  T handle_ = Traits::Empty();
};

inline void DeleteGdiObject(HGDIOBJ object) { ::DeleteObject(object); }

using UniqueHfont = UniqueHandle<NullEmptyHandle<HFONT, DeleteGdiObject>>;
using UniqueHbrush = UniqueHandle<NullEmptyHandle<HBRUSH, DeleteGdiObject>>;
using UniqueHpen = UniqueHandle<NullEmptyHandle<HPEN, DeleteGdiObject>>;
using UniqueHbitmap = UniqueHandle<NullEmptyHandle<HBITMAP, DeleteGdiObject>>;
using UniqueMemoryDc = UniqueHandle<NullEmptyHandle<HDC, ::DeleteDC>>;
using UniqueHicon = UniqueHandle<NullEmptyHandle<HICON, ::DestroyIcon>>;
using UniqueHmenu = UniqueHandle<NullEmptyHandle<HMENU, ::DestroyMenu>>;
using UniqueHglobal = UniqueHandle<NullEmptyHandle<HGLOBAL, ::GlobalFree>>;
using UniqueFile = UniqueHandle<FileHandle>;

}  // namespace win
