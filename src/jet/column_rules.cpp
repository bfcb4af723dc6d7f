#include "jet/column_rules.h"

#include <string>
#include <utility>
#include <vector>

#include "jet/errors.h"

namespace jet {
namespace {

// Where a type's values may be stored.
enum class Storage { kBit, kFixedSize, kEither, kVariable };

// Not a type a user's column has, but MSysAccessObjects.Data's.
constexpr auto kAccessObjectData = static_cast<ColumnType>(0x11);

struct TypeRule {
  ColumnType code;
  Storage storage;
  std::uint16_t size;  // kBit: the descriptor's length; kFixedSize: bytes
};

// kFixedSize: in the fixed area or the variable table (Access 2003 keeps Long Integer,
// Date/Time and GUID columns of its MSysNavPane tables there, Integer ones in
// MSysIMEXColumns), the type's size the length either way. Text and Binary are variable, or
// fixed at their length.
constexpr TypeRule kTypeRules[] = {
    {ColumnType::kBoolean, Storage::kBit, 1},  // the null-mask bit, no stored bytes
    {ColumnType::kByte, Storage::kFixedSize, 1},
    {ColumnType::kInteger, Storage::kFixedSize, 2},
    {ColumnType::kLongInteger, Storage::kFixedSize, 4},
    {ColumnType::kCurrency, Storage::kFixedSize, 8},
    {ColumnType::kSingle, Storage::kFixedSize, 4},
    {ColumnType::kDouble, Storage::kFixedSize, 8},
    {ColumnType::kDateTime, Storage::kFixedSize, 8},
    {ColumnType::kBinary, Storage::kEither, 0},
    {ColumnType::kText, Storage::kEither, 0},
    {ColumnType::kOle, Storage::kVariable, 0},
    {ColumnType::kMemo, Storage::kVariable, 0},
    {ColumnType::kGuid, Storage::kFixedSize, 16},
    {ColumnType::kNumeric, Storage::kFixedSize, 17},
    {kAccessObjectData, Storage::kFixedSize, 3992},
};

// Bytes a Text or Binary value may hold: 255 characters (two bytes each in Jet 4).
std::uint16_t MostBytes(Version version) { return version == Version::kJet3 ? 255 : 510; }

constexpr std::uint8_t kMostDecimalPrecision = 28;

const TypeRule* RuleOf(std::uint8_t code) {
  for (const TypeRule& rule : kTypeRules) {
    if (static_cast<std::uint8_t>(rule.code) == code) return &rule;
  }
  return nullptr;
}

}  // namespace

void CheckColumnDescriptors(const TableDef& def, Version version) {
  std::vector<bool> numbers(def.max_columns, false);
  std::vector<bool> slots(def.var_columns, false);
  std::vector<std::pair<std::size_t, std::size_t>> fixed_bytes;
  for (std::size_t i = 0; i < def.columns.size(); ++i) {
    const Column& c = def.columns[i];
    const ColumnLayout& l = def.layouts[i];
    const auto damaged = [&](const std::string& what) {
      throw DamagedFileError("column \"" + c.name + "\" of the table definition at page " +
                             std::to_string(def.page) + " " + what);
    };
    const TypeRule* rule = RuleOf(c.raw_type);
    if (rule == nullptr)
      damaged("has the type " + std::to_string(c.raw_type) + ", which no Jet column has");
    const bool fixed = (l.flags & kColumnFixed) != 0;
    switch (rule->storage) {
      case Storage::kBit:
        if (!fixed || c.length != rule->size) damaged("is a Boolean stored as a value");
        break;
      case Storage::kFixedSize:
        if (c.length != rule->size) {
          damaged("is " + std::to_string(c.length) + " bytes long, but its type takes " +
                  std::to_string(rule->size));
        }
        break;
      case Storage::kEither:
        if (c.length == 0 || c.length > MostBytes(version)) {
          damaged("is " + std::to_string(c.length) +
                  " bytes long, more than its type holds or none");
        }
        break;
      case Storage::kVariable:
        if (fixed) damaged("is a memo or OLE column stored in the fixed area");
        break;
    }
    if (rule->code == ColumnType::kNumeric &&
        (c.precision == 0 || c.precision > kMostDecimalPrecision || c.scale > c.precision)) {
      damaged("has the precision " + std::to_string(c.precision) + " and scale " +
              std::to_string(c.scale));
    }
    if (c.number >= numbers.size() || numbers[c.number]) {
      damaged("has the number " + std::to_string(c.number) +
              ", which another column has or the table's " + std::to_string(def.max_columns) +
              " columns lack");
    }
    numbers[c.number] = true;
    if (rule->storage == Storage::kBit) continue;
    if (fixed) {
      // The fixed area holds each column's bytes apart (a deleted column's stay unused).
      for (const auto& [begin, end] : fixed_bytes) {
        if (l.fixed_offset < end && begin < l.fixed_offset + l.fixed_size)
          damaged("shares its bytes with another column");
      }
      fixed_bytes.emplace_back(l.fixed_offset, l.fixed_offset + l.fixed_size);
      continue;
    }
    if (l.var_index >= slots.size() || slots[l.var_index]) {
      damaged("has the variable slot " + std::to_string(l.var_index) +
              ", which another column has or the table's " + std::to_string(def.var_columns) +
              " slots lack");
    }
    slots[l.var_index] = true;
  }
}

}  // namespace jet
