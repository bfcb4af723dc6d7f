// RC4, as Jet uses it to mask the header and to encrypt pages.
#pragma once

#include <cstddef>
#include <cstdint>

namespace jet {

// XORs `data` in place with the RC4 keystream of `key`; applying it twice restores the data.
void Rc4Apply(const std::uint8_t* key, std::size_t key_length, std::uint8_t* data,
              std::size_t length);

}  // namespace jet
