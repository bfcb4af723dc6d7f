// Shows a query's visible field objects in a data grid, as a data source binds a grid to a
// dataset: headers and widths from the field objects, cells read per shown row.
#pragma once

#include <chrono>
#include <vector>

#include "db/query.h"
#include "ui/win/data_grid_win.h"

namespace ui {

class QueryGridSource : public GridSource {
 public:
  // `query` is not owned and must outlive this source; its field objects are read here, so
  // give it them first. FetchMore reads on in it.
  explicit QueryGridSource(db::Query& query);

  std::vector<Column> columns() const override;
  // 0 while the query is closed.
  std::size_t row_count() const override;
  std::wstring CellText(std::size_t row, std::size_t column) const override;
  // While the query has part of its table to read (opened with OpenFirst).
  bool fetching() const override;
  bool FetchMore(int milliseconds) override;
  // Opens the query and reads until `rows` rows matched or a few milliseconds passed: a
  // search's first screen at once, even where it needs a long scan, which FetchMore then
  // reads on in the grid's slices, the window answering meanwhile.
  void OpenFirst(std::size_t rows);

 private:
  // Reads on in steps until `end`, or until `rows` rows matched; returns fetching().
  bool ReadUntil(std::chrono::steady_clock::time_point end, std::size_t rows);

  db::Query& query_;
  std::vector<std::size_t> shown_;  // field index of each column
};

}  // namespace ui
