/*
 * Runs a SELECT over one table and serves its rows as fields, some bound to columns and some
 * computed per row by a calc handler. A text change re-reads the parameter names; OpenFirst then
 * parses the text, checks the fields and starts a scan that fills the ResultSet. A scan that stops
 * early is kept in the Result, and FetchMore carries it on until the table is done. Reads go
 * through RequireOpen, which relies on active_ being true only while result_ is set.
 */
#include "db/query.h"

#include <stdexcept>

#include "core/case_folding.h"
#include "db/row_slots.h"
#include "db/select_runner.h"
#include "db/select_statement.h"
#include "jet/value_format.h"

namespace db {
namespace {

// Types such as kCurrency, kBoolean or kGuid suit only kAny, so a field defined otherwise over
// them fails the open. Fields made by FieldFromColumn pass, as it picks a kind accepted here.
bool Suits(FieldKind kind, const jet::Column& column) {
  switch (kind) {
    case FieldKind::kText:
      return column.type == jet::ColumnType::kText || column.type == jet::ColumnType::kMemo;
    case FieldKind::kInteger:
    case FieldKind::kAutoIncrement:
      return column.type == jet::ColumnType::kByte || column.type == jet::ColumnType::kInteger ||
             column.type == jet::ColumnType::kLongInteger;
    case FieldKind::kDateTime:
      return column.type == jet::ColumnType::kDateTime;
    case FieldKind::kAny:
      return true;
  }
  return false;
}

const char* KindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::kText:
      return "текст";
    case FieldKind::kInteger:
      return "целое число";
    case FieldKind::kAutoIncrement:
      return "счётчик";
    case FieldKind::kDateTime:
      return "дата и время";
    case FieldKind::kAny:
      return "любой";
  }
  return "";
}

const char* ColumnTypeName(jet::ColumnType type) {
  switch (type) {
    case jet::ColumnType::kBoolean:
      return "логический";
    case jet::ColumnType::kByte:
      return "байт";
    case jet::ColumnType::kInteger:
      return "целое";
    case jet::ColumnType::kLongInteger:
      return "длинное целое";
    case jet::ColumnType::kCurrency:
      return "денежный";
    case jet::ColumnType::kSingle:
      return "одинарное с плавающей точкой";
    case jet::ColumnType::kDouble:
      return "двойное с плавающей точкой";
    case jet::ColumnType::kDateTime:
      return "дата/время";
    case jet::ColumnType::kBinary:
      return "двоичный";
    case jet::ColumnType::kText:
      return "текстовый";
    case jet::ColumnType::kOle:
      return "объект OLE";
    case jet::ColumnType::kMemo:
      return "MEMO";
    case jet::ColumnType::kGuid:
      return "код репликации";
    case jet::ColumnType::kNumeric:
      return "действительный";
  }
  return "неизвестный";
}

FieldDef FieldFromColumn(const jet::Column& column) {
  FieldDef f;
  f.name = column.name;
  switch (column.type) {
    case jet::ColumnType::kText:
    case jet::ColumnType::kMemo:
      f.kind = FieldKind::kText;
      // The declared length counts two bytes a character: 100 gives 50. A Memo gets 0.
      f.size = column.type == jet::ColumnType::kText ? column.length / 2 : 0;
      break;
    case jet::ColumnType::kByte:
    case jet::ColumnType::kInteger:
    case jet::ColumnType::kLongInteger:
      f.kind = column.autonumber ? FieldKind::kAutoIncrement : FieldKind::kInteger;
      break;
    case jet::ColumnType::kDateTime:
      f.kind = FieldKind::kDateTime;
      break;
    default:
      f.kind = FieldKind::kAny;
  }
  return f;
}

}  // namespace

// One opened result, replaced as a whole by the next open. Members are destroyed last to first, so
// the scan goes before the runner it uses, the runner before the statement, and the table after
// them all.
struct Query::Result {
  std::unique_ptr<jet::Table> table;  // the set reads its rows through it
  // While part of the table is unread: what reads on (the scan needs the other two).
  std::unique_ptr<SelectStatement> statement;
  std::unique_ptr<SelectRunner> runner;
  std::unique_ptr<SelectScan> scan;
  // The scan fills this by reference; handing over the owning pointer leaves the Result at the
  // same address.
  ResultSet set;
  std::vector<FieldDef> fields;
  std::vector<int> column_of_field;  // into set.columns; -1 for calculated fields
  std::vector<int> slot_of_field;    // calculated fields: slot within a row's calculated values
  std::size_t calculated_per_row = 0;
  // Each row's calculated values, made when the first of them is read.
  mutable RowSlots<std::unique_ptr<jet::Value[]>> calculated;
  mutable std::unique_ptr<jet::Value[]> spare_calculated;  // a forgotten row's, for reuse
  // What a calc handler reads of a row, a value a field, kept from row to row.
  mutable std::vector<jet::Value> handler_values;

  int FindColumn(std::string_view name) const {
    for (std::size_t i = 0; i < set.columns.size(); ++i) {
      if (core::EqualsIgnoreCase(set.columns[i].name, name)) return static_cast<int>(i);
    }
    return -1;
  }
};

const jet::Value& CalcRecord::Get(std::string_view name) const {
  const Query::Result& r = result_;
  const int field = query_.FindField(name);
  if (field >= 0) return Get(static_cast<std::size_t>(field));
  // A column of the result that no field binds can still be read by name.
  const int column = r.FindColumn(name);
  if (column < 0) {
    throw FieldError(query_.name() + ": поле \"" + std::string(name) + "\" не найдено");
  }
  return r.set.at(row_, static_cast<std::size_t>(column));
}

void CalcRecord::Set(std::string_view name, std::string text) {
  const Query::Result& r = result_;
  const int field = query_.FindField(name);
  // The index fits this Result because SetFields is refused while the query is open. The test for
  // -1 must come first, as it guards the indexing.
  if (field < 0 || r.slot_of_field[field] < 0) {
    throw FieldError(query_.name() + ": \"" + std::string(name) + "\" не вычисляемое поле");
  }
  r.calculated[row_][r.slot_of_field[field]] = std::move(text);
}

const jet::Value& CalcRecord::Get(std::size_t field) const {
  const Query::Result& r = result_;
  if (field >= r.fields.size()) throw std::out_of_range(query_.name() + ": no such field");
  const int slot = r.slot_of_field[field];
  // Read straight from the row's array, without FillCalculated: a calculated field the handler has
  // not set yet reads as an empty text.
  if (slot >= 0) return r.calculated[row_][slot];
  // A handler reads each value once a row: nothing of it needs keeping.
  if (r.handler_values.size() != r.fields.size()) r.handler_values.resize(r.fields.size());
  return r.set.ReadOnce(row_, static_cast<std::size_t>(r.column_of_field[field]),
                        r.handler_values[field]);
}

std::string& CalcRecord::Text(std::size_t field) {
  const Query::Result& r = result_;
  if (field >= r.fields.size() || r.slot_of_field[field] < 0) {
    throw FieldError(query_.name() + ": поле номер " + std::to_string(field) + " не вычисляемое");
  }
  // FillCalculated leaves every calculated value an empty text before the handler runs.
  return std::get<std::string>(r.calculated[row_][r.slot_of_field[field]]);
}

Query::Query(std::string name) : name_(std::move(name)) {}
Query::~Query() = default;

void Query::ClearText() {
  lines_.clear();
  ReparseParameters();
}

void Query::AddLine(std::string_view line) {
  lines_.emplace_back(line);
  ReparseParameters();
}

void Query::SetText(const std::vector<std::string>& lines) {
  lines_ = lines;
  ReparseParameters();
}

namespace {
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    // The line break keeps words of neighbouring lines apart: "SELECT a" and "FROM t" must not run
    // into "aFROM". Empty lines at the start add nothing.
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}
}  // namespace

void Query::ReparseParameters() {
  parameter_names_ = FindParameterNames(JoinLines(lines_));
  // Each text change, even one added line, sets every value back to null, so parameters must be
  // set after the text is complete.
  parameter_values_.assign(parameter_names_.size(), jet::Null{});
}

void Query::SetParameter(std::string_view name, std::string value) {
  for (std::size_t i = 0; i < parameter_names_.size(); ++i) {
    if (core::EqualsIgnoreCase(parameter_names_[i], name)) {
      parameter_values_[i] = std::move(value);
      return;
    }
  }
  throw ParameterError(name_ + ": параметр \"" + std::string(name) + "\" не найден");
}

void Query::SetParameter(std::string_view name, std::int64_t value) {
  for (std::size_t i = 0; i < parameter_names_.size(); ++i) {
    if (core::EqualsIgnoreCase(parameter_names_[i], name)) {
      parameter_values_[i] = value;
      return;
    }
  }
  throw ParameterError(name_ + ": параметр \"" + std::string(name) + "\" не найден");
}

void Query::SetFields(std::vector<FieldDef> fields) {
  // An open Result has columns and slots worked out from its own copy of the fields, while
  // FindField searches fields_; changing one alone would make their indexes disagree.
  if (active_) throw std::logic_error(name_ + ": fields are set while the query is closed");
  fields_ = std::move(fields);
}

const std::vector<FieldDef>& Query::fields() const {
  if (fields_.empty() && result_) return result_->fields;
  return fields_;
}

Connection& Query::RequireConnection() {
  if (connection_ == nullptr) throw QueryError(name_ + ": не задано соединение с базой данных");
  return *connection_;
}

void Query::Open(const jet::Database& database) {
  // -1 becomes the largest size_t, so in effect no row limit applies.
  OpenFirst(database, static_cast<std::size_t>(-1));
}

void Query::OpenFirst(const jet::Database& database, std::size_t first_rows,
                      std::size_t table_rows) {
  // Closing first means that a failure below leaves the query closed instead of still showing the
  // previous rows.
  Close();
  auto statement = std::make_unique<SelectStatement>(ParseSelect(JoinLines(lines_)));
  std::vector<BoundParameter> parameters;
  for (std::size_t i = 0; i < parameter_names_.size(); ++i) {
    parameters.push_back({parameter_names_[i], parameter_values_[i]});
  }
  auto result = std::make_unique<Result>();
  result->table = database.OpenTable(statement->table);
  auto runner = std::make_unique<SelectRunner>(*result->table, *statement);

  const std::vector<jet::Column>& columns = runner->result_columns();
  result->set.columns = columns;
  if (fields_.empty()) {
    for (const auto& column : columns) result->fields.push_back(FieldFromColumn(column));
  } else {
    result->fields = fields_;
  }
  // Each field gets a column or a slot, with -1 in the other list. If a field bound to column 0 is
  // followed by two calculated ones, the columns are 0, -1, -1, the slots -1, 0, 1, and
  // calculated_per_row ends at 2.
  for (const FieldDef& field : result->fields) {
    if (field.calculated) {
      result->column_of_field.push_back(-1);
      result->slot_of_field.push_back(static_cast<int>(result->calculated_per_row++));
      continue;
    }
    const int column = result->FindColumn(field.name);
    if (column < 0) throw FieldError(name_ + ": поле \"" + field.name + "\" не найдено");
    if (!Suits(field.kind, columns[column])) {
      throw FieldError(name_ + ": тип поля \"" + field.name + "\" (" + KindName(field.kind) +
                       ") не подходит к столбцу типа \"" + ColumnTypeName(columns[column].type) +
                       "\"");
    }
    result->column_of_field.push_back(column);
    result->slot_of_field.push_back(-1);
  }

  auto scan = std::make_unique<SelectScan>(*runner, parameters, result->set);
  // True means there is more to read, so the scan and what it refers to must move into the Result
  // together. Otherwise they are dropped on return and only the table stays.
  if (scan->Step(first_rows, table_rows)) {
    result->statement = std::move(statement);
    result->runner = std::move(runner);
    result->scan = std::move(scan);
  }
  result_ = std::move(result);
  active_ = true;
}

bool Query::FetchMore(std::size_t table_rows) {
  if (!fetching()) return false;
  Result& r = *result_;
  bool more = false;
  try {
    more = r.scan->Step(static_cast<std::size_t>(-1), table_rows);
  } catch (...) {
    // Drops the rows fetched so far, so a partial result cannot pass for a full one. `r` dangles
    // from here on.
    Close();
    throw;
  }
  if (!more) {
    // Released from user to used; the table stays, as the set still reads its rows through it.
    r.scan.reset();
    r.runner.reset();
    r.statement.reset();
  }
  return more;
}

bool Query::fetching() const { return active_ && result_->scan != nullptr; }

void Query::Close() {
  active_ = false;
  result_.reset();
}

void Query::CloseKeepingRows() {
  active_ = false;
  // Only the pointer moves, so the Result keeps its address until FreeClosedRows. Calling this on
  // a closed query moves in a null and frees the rows kept before; Close and Open leave them
  // alone.
  closed_rows_ = std::move(result_);
}

void Query::FreeClosedRows() { closed_rows_.reset(); }

const Query::Result& Query::RequireOpen() const {
  if (!active_) throw std::logic_error(name_ + ": the query is closed");
  return *result_;
}

std::size_t Query::record_count() const { return RequireOpen().set.row_count; }

int Query::FindField(std::string_view name) const {
  const std::vector<FieldDef>& f = fields();
  for (std::size_t i = 0; i < f.size(); ++i) {  // calc handlers ask by the exact name, per row
    if (f[i].name == name) return static_cast<int>(i);
  }
  // Runs only after the exact pass has seen every field, so "Code" finds itself even behind an
  // earlier "code".
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (core::EqualsIgnoreCase(f[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

void Query::FillCalculated(std::size_t row) const {
  const Result& r = *result_;
  std::unique_ptr<jet::Value[]>& values = r.calculated[row];
  if (values) return;
  // The array is in place before the handler runs, because CalcRecord writes through it, and a
  // handler asking the query for a calculated value of the same row stops at the test above
  // instead of recursing. Moving the spare leaves it null, so two rows cannot share it.
  values = r.spare_calculated ? std::move(r.spare_calculated)
                              : std::make_unique<jet::Value[]>(r.calculated_per_row);
  for (std::size_t k = 0; k < r.calculated_per_row; ++k) {
    jet::Value& value = values[k];
    // A reused array still holds the forgotten row's texts, which must not show through; clearing
    // them in place saves making new strings.
    if (auto* text = std::get_if<std::string>(&value)) {
      text->clear();
    } else {
      value = std::string();
    }
  }
  if (calc_handler_) {
    CalcRecord record(*this, r, row);
    try {
      calc_handler_(record);
    } catch (...) {
      values.reset();  // the next read runs it again
      throw;
    }
  }
}

const jet::Value& Query::value(std::size_t row, std::size_t field) const {
  const Result& r = RequireOpen();
  if (row >= r.set.row_count || field >= r.fields.size()) {
    throw std::out_of_range(name_ + ": no such row or field");
  }
  const int slot = r.slot_of_field[field];
  // Slots are tested first: a calculated field's column is -1, which as a size_t would be far out
  // of range.
  if (slot >= 0) {
    FillCalculated(row);
    return r.calculated[row][slot];
  }
  return r.set.at(row, static_cast<std::size_t>(r.column_of_field[field]));
}

const jet::Value& Query::value(std::size_t row, std::string_view field_name) const {
  // Comes before the lookup, since a closed query may have no fields and would report a missing
  // field instead.
  RequireOpen();
  const int field = FindField(field_name);
  if (field < 0) throw FieldError(name_ + ": поле \"" + std::string(field_name) + "\" не найдено");
  return value(row, static_cast<std::size_t>(field));
}

void Query::ForgetRow(std::size_t row) const {
  const Result& r = RequireOpen();
  r.set.Forget(row);
  // Taking the array empties the row's slot, so its next read runs the handler again. The array is
  // later refilled for another row, so references to this row's calculated values must not be
  // kept.
  if (auto* values = r.calculated.Find(row); values != nullptr && *values)
    r.spare_calculated = std::move(*values);
}

std::string Query::DisplayText(std::size_t row, std::size_t field) const {
  return jet::FormatValue(value(row, field));
}

}  // namespace db
