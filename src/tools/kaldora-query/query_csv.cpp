#include "query_csv.h"

#include "csv_field.h"

namespace query_tool {

void AppendQueryRow(const db::Query& query, std::size_t row, const std::vector<std::size_t>& fields,
                    CsvRowWriter& writer, jet::CharBuffer& out) {
  for (std::size_t k = 0; k < fields.size(); ++k) {
    // Asked again for every field: a calc handler may have read elsewhere meanwhile.
    const db::Query::StoredValue stored = query.stored_value(row, fields[k]);
    if (stored.row != nullptr) {
      writer.AppendField(*stored.row, stored.column, k > 0, out);
      continue;
    }
    if (k > 0) out.Append(',');
    AppendCsvField(out, query.value(row, fields[k]));
  }
  out.Append('\n');
}

}  // namespace query_tool
