// The catalog, MSysObjects: where it starts and what its Type and Flags say, for the reader
// and the writer.
#pragma once

#include <cstdint>

namespace jet {

inline constexpr std::uint32_t kCatalogPage = 2;  // its table definition
inline constexpr int kObjectTypeTable = 1;        // Type, less its 0x80 bit
inline constexpr std::int64_t kObjectTypeMask = 0x7F;
// A table's Id holds the page of its definition in its low 24 bits.
inline constexpr std::uint32_t kObjectIdPageMask = 0x00FFFFFFu;

// Flags bits of a system object: the one the writer sets, and another some system tables of
// Access carry instead. A table with neither is a user table.
inline constexpr std::uint32_t kSystemObjectFlag = 0x80000000u;
inline constexpr std::uint32_t kOtherSystemObjectFlag = 0x00000002u;
inline constexpr std::uint32_t kAnySystemObjectFlags = kSystemObjectFlag | kOtherSystemObjectFlag;

}  // namespace jet
