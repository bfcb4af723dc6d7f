/*
 * Pins the exact bytes of CSV fields and header names, for values of several types and for texts
 * with many, few or no quotes.
 */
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
  core::CharBuffer out;
  // The last text has 20 quotes, more than the 16 QuoteCsvField notes, so it takes the
  // byte-by-byte path; the other texts stay on the path that moves runs.
  Value values[] = {Null{},
                    std::string(),
                    std::string("a,\"b\"\nc"),
                    true,
                    false,
                    std::int64_t{-7},
                    Bytes{0x0F},
                    Bytes{},
                    Currency{25000},
                    std::string("\"\""),
                    std::string(20, '"') + "x"};
  for (const Value& v : values) {
    AppendCsvField(out, v);
    // The bar ends each field, so a null shows as nothing before its bar.
    out.Append('|');
  }
  EXPECT_EQ(out.view(), "|\"\"|\"a,\"\"b\"\"\nc\"|1|0|-7|0f|\"\"|2.5|\"\"\"\"\"\"|\"" +
                            std::string(40, '"') + "x\"|");
  core::CharBuffer names;
  AppendCsvName(names, "Plain");
  names.Append(',');
  AppendCsvName(names, "with,comma");
  names.Append(',');
  AppendCsvName(names, "\"q\"");
  EXPECT_EQ(names.view(), "Plain,\"with,comma\",\"\"\"q\"\"\"");
}

}  // namespace
}  // namespace query_tool
