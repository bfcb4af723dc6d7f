#include "query_csv.h"

#include <gtest/gtest.h>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"  // designated initializers leave the rest default

#include <string>
#include <vector>

#include "csv_field.h"
#include "db/memory_database.h"
#include "jet/test_files.h"

namespace query_tool {
namespace {

using jet::ColumnType;
using jet::Value;

// A calculated text is written as any text, beside values the query holds as values.
TEST(QueryCsvTest, CalculatedTextsQuotedAsAnyText) {
  db::MemoryDatabase database;
  database.AddTable("People", {db::MakeColumn("Id", ColumnType::kLongInteger, true),
                               db::MakeColumn("Имя", ColumnType::kText),
                               db::MakeColumn("Born", ColumnType::kDateTime)})
      .push_back({std::int64_t{30}, std::string("Анна"), jet::DateTime{1}});
  db::Query q("ADOQuery1");
  q.SetText({"SELECT * FROM People"});
  q.SetFields({{.name = "Имя", .kind = db::FieldKind::kText, .header = ""},
               {.name = "Id", .kind = db::FieldKind::kInteger, .header = ""},
               {.name = "Born", .kind = db::FieldKind::kDateTime, .header = ""},
               {.name = "Label", .kind = db::FieldKind::kText, .header = "", .calculated = true}});
  q.set_calc_fields_handler([](db::CalcRecord& r) { r.Text(3) = "\"" + std::get<std::string>(r.Get(0)) + "\""; });
  q.Open(database);
  CsvRowWriter writer(q.table_columns());
  jet::CharBuffer line;
  AppendQueryRow(q, 0, {3, 1, 0, 2}, writer, line);
  EXPECT_EQ(line.view(), "\"\"\"Анна\"\"\",30,\"Анна\",1899-12-31 00:00:00\n");
}

// Over a Jet file, where fields are written from the stored bytes: each field as
// AppendCsvField writes its value, the fields in any order.
TEST(QueryCsvTest, StoredRowsWrittenAsTheirValues) {
  SKIP_WITHOUT_TEST_FILES();
  for (const char* file : {"jet4-512rows.mdb", "jet4-overflow.mdb", "jet3-memo-ole.mdb"}) {
    auto database = jet::Database::Open(jet::testing::TestFile(file));
    const std::string name = database->TableNames().front();
    db::Query all;
    all.SetText({"SELECT * FROM " + name});
    all.Open(*database);
    std::vector<std::size_t> fields(all.fields().size());
    for (std::size_t f = 0; f < fields.size(); ++f) fields[f] = fields.size() - 1 - f;
    CsvRowWriter writer(all.table_columns());
    for (std::size_t r = 0; r < all.record_count(); ++r) {
      jet::CharBuffer expected;
      for (std::size_t k = 0; k < fields.size(); ++k) {
        if (k > 0) expected.Append(',');
        AppendCsvField(expected, all.value(r, fields[k]));
      }
      expected.Append('\n');
      jet::CharBuffer line;
      AppendQueryRow(all, r, fields, writer, line);
      EXPECT_EQ(line.view(), expected.view()) << file << ", row " << r;
    }
  }
}

}  // namespace
}  // namespace query_tool
