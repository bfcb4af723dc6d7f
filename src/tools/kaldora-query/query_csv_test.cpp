#include "query_csv.h"

#include <gtest/gtest.h>

#pragma GCC diagnostic ignored \
    "-Wmissing-field-initializers"  // designated initializers leave the rest default

#include <string>
#include <vector>

#include "csv_field.h"
#include "testing/test_files.h"
#include "testing/written_database.h"

namespace query_tool {
namespace {

using jet::ColumnType;
using jet::Value;

// A calculated text is written as any text, beside values the query holds as values.
TEST(QueryCsvTest, CalculatedTextsQuotedAsAnyText) {
  const auto database = testing_support::WriteDatabase(
      {{"People",
        {{"Id", ColumnType::kLongInteger, 0, true},
         {"Имя", ColumnType::kText},
         {"Born", ColumnType::kDateTime}},
        {{std::int64_t{30}, std::string("Анна"), jet::DateTime{1}}}}});
  db::Query q("ADOQuery1");
  q.SetText({"SELECT * FROM People"});
  q.SetFields({{.name = "Имя", .kind = db::FieldKind::kText, .header = ""},
               {.name = "Id", .kind = db::FieldKind::kInteger, .header = ""},
               {.name = "Born", .kind = db::FieldKind::kDateTime, .header = ""},
               {.name = "Label", .kind = db::FieldKind::kText, .header = "", .calculated = true}});
  q.set_calc_fields_handler(
      [](db::CalcRecord& r) { r.Text(3) = "\"" + std::get<std::string>(r.Get(0)) + "\""; });
  q.Open(*database);
  core::CharBuffer line;
  AppendQueryRow(q, 0, {3, 1, 0, 2}, line);
  EXPECT_EQ(line.view(), "\"\"\"Анна\"\"\",30,\"Анна\",1899-12-31 00:00:00\n");
}

}  // namespace
}  // namespace query_tool
