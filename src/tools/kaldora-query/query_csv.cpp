#include "query_csv.h"

#include "csv_field.h"

namespace query_tool {

void AppendQueryRow(const db::Query& query, std::size_t row, const std::vector<std::size_t>& fields,
                    core::CharBuffer& out) {
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) out.Append(',');
    AppendCsvField(out, query.value(row, fields[k]));
  }
  out.Append('\n');
}

}  // namespace query_tool
