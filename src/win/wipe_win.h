// Overwriting secrets (passwords, their copies) before their memory is given back, in a way
// the compiler may not leave out.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace win {

inline void Wipe(void* data, std::size_t bytes) { SecureZeroMemory(data, bytes); }

// Overwrites and empties `text`.
template <typename Char>
void Wipe(std::basic_string<Char>& text) {
  Wipe(text.data(), text.size() * sizeof(Char));
  text.clear();
}

}  // namespace win
