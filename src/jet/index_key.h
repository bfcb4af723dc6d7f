// Index keys of integer columns: how Jet encodes a Byte, Integer or Long Integer value in an
// index entry so that the entries sort as unsigned bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "jet/value.h"

namespace jet {

// The smallest and largest value a column of `type` (IsIntegerType) holds.
std::int64_t IntegerTypeMin(ColumnType type);
std::int64_t IntegerTypeMax(ColumnType type);

// Appends the flag byte and the value bytes of `value` (within the type's range) in a column
// of `type`, ascending or descending.
void AppendIntegerKey(ColumnType type, std::int64_t value, bool ascending,
                      std::vector<std::uint8_t>& key);

// The length of the key, in a column of `type` (IsIntegerType), that begins with the flag byte
// `flag`: 1 for a null; 0 when no key begins so.
std::size_t IntegerKeyLength(ColumnType type, std::uint8_t flag);

// The value of the key `key` (IntegerKeyLength bytes of a column of `type`), nullopt for a
// null.
std::optional<std::int64_t> ReadIntegerKey(ColumnType type, std::span<const std::uint8_t> key);

// Appends the key of a null in an ascending or descending column.
void AppendNullKey(bool ascending, std::vector<std::uint8_t>& key);

}  // namespace jet
