#include "csv_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace query_tool {
namespace {

using jet::Bytes;
using jet::Currency;
using jet::Null;
using jet::Value;

TEST(CsvFieldTest, FieldsNullsEmptyTextsAndQuoting) {
  jet::CharBuffer out;
  Value values[] = {Null{}, std::string(), std::string("a,\"b\"\nc"), true, false, std::int64_t{-7},
                    Bytes{0x0F}, Bytes{}, Currency{25000}, std::string("\"\""),
                    std::string(20, '"') + "x"};
  for (const Value& v : values) {
    AppendCsvField(out, v);
    out.Append('|');
  }
  EXPECT_EQ(out.view(), "|\"\"|\"a,\"\"b\"\"\nc\"|1|0|-7|0f|\"\"|2.5|\"\"\"\"\"\"|\"" + std::string(40, '"') + "x\"|");
  jet::CharBuffer names;
  AppendCsvName(names, "Plain");
  names.Append(',');
  AppendCsvName(names, "with,comma");
  names.Append(',');
  AppendCsvName(names, "\"q\"");
  EXPECT_EQ(names.view(), "Plain,\"with,comma\",\"\"\"q\"\"\"");
}

// A stored text as a field: decoded, then quoted, in both stored forms.
TEST(CsvFieldTest, StoredTextsQuotedInPlace) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::string field;
  } cases[] = {
      {{}, "\"\""},
      {{0x1C, 0x04, 0x38, 0x04, 0x40, 0x04}, "\"Мир\""},
      {{'"', 0, 'a', 0, '"', 0}, "\"\"\"a\"\"\""},
      {{0xFF, 0xFE, '"', 0x00, 0x1C, 0x04, 0x00, '"'}, "\"\"\"М\"\"\""},
      {{0xFF, 0xFE, '"', '"', '"'}, "\"\"\"\"\"\"\"\""},  // the most quotes for the bytes
      {{0x3D, 0xD8, '"', 0}, "\"\xEF\xBF\xBD\"\"\""},     // after a lone surrogate too
      {{0xFF, 0xFE, 0x00, 0x3D, 0xD8, 0x00, '"'}, "\"\xEF\xBF\xBD\"\"\""},
  };
  for (const Case& c : cases) {
    std::string field(StoredTextFieldRoom(c.bytes.size()), '\0');
    field.resize(static_cast<std::size_t>(PutStoredTextField(field.data(), c.bytes.data(), c.bytes.size()) -
                                          field.data()));
    EXPECT_EQ(field, c.field);
  }
}

}  // namespace
}  // namespace query_tool
