#include "ui/query_grid_win.h"

#include <chrono>

#include "jet/errors.h"
#include "win/text_win.h"

namespace ui {
namespace {

// About a millisecond at most: a thousand table rows tested, or up to 16 times as many that
// the cursor passes over for a text's prefix (see jet::Table::Rows).
constexpr std::size_t kTableRowsAStep = 1024;
// What a search may read before its first paint: a seek that ends within it (a number alone
// on a million rows, 8 ms under Wine) shows its rows in that paint, still within a frame.
constexpr auto kFirstScreenTime = std::chrono::milliseconds(10);

}  // namespace

QueryGridSource::QueryGridSource(db::Query& query) : query_(query) {
  const auto& fields = query_.fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].visible) shown_.push_back(i);
  }
}

std::vector<GridSource::Column> QueryGridSource::columns() const {
  std::vector<Column> columns;
  const auto& fields = query_.fields();
  for (std::size_t i : shown_) {
    const db::FieldDef& field = fields[i];
    Column column;
    column.title = win::ToWide(field.header.empty() ? field.name : field.header);
    column.width_in_chars = field.display_width > 0 ? field.display_width : 10;
    columns.push_back(std::move(column));
  }
  return columns;
}

std::size_t QueryGridSource::row_count() const {
  return query_.active() ? query_.record_count() : 0;
}

std::wstring QueryGridSource::CellText(std::size_t row, std::size_t column) const {
  if (column >= shown_.size() || row >= row_count()) return {};
  try {
    return win::ToWide(query_.DisplayText(row, shown_[column]));
  } catch (const jet::IoError&) {
    // A row read again from a file that changed or went away: no other row can be had
    // either, so the rows go, and the error is reported once rather than for each cell.
    query_.Close();
    throw;
  }
}

bool QueryGridSource::fetching() const { return query_.fetching(); }

bool QueryGridSource::FetchMore(int milliseconds) {
  return ReadUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds),
                   static_cast<std::size_t>(-1));
}

void QueryGridSource::OpenFirst(std::size_t rows) {
  const auto end = std::chrono::steady_clock::now() + kFirstScreenTime;
  query_.OpenFirst(rows, kTableRowsAStep);
  ReadUntil(end, rows);
}

bool QueryGridSource::ReadUntil(std::chrono::steady_clock::time_point end, std::size_t rows) {
  // Not GetTickCount64: under Wine it is coarse, and slices of 25 ms took 37-38.
  while (query_.fetching() && query_.record_count() < rows &&
         std::chrono::steady_clock::now() < end) {
    query_.FetchMore(kTableRowsAStep);
  }
  return query_.fetching();
}

}  // namespace ui
