/*
 * Serves rows held in vectors through the jet::Database interface. OpenTable hands out a
 * MemoryTable and its Rows a MemoryCursor; both only refer to data the MemoryDatabase owns, so it
 * must outlive them. Rows may be appended through the reference AddTable returns, but not while a
 * cursor is in use on a row, since growth can move the row it points at.
 */
#include "db/memory_database.h"

#include "core/case_folding.h"

namespace db {
namespace {

class MemoryCursor : public jet::RowCursor {
 public:
  explicit MemoryCursor(const std::vector<MemoryDatabase::Row>& rows) : rows_(rows) {}
  bool Next() override {
    if (next_ >= rows_.size()) return false;
    current_ = &rows_[next_++];
    return true;
  }
  void Read(std::size_t index, jet::Value& out) override {
    // Covers a read before the first Next and a row shorter than the table: with three values
    // under five columns, indexes 3 and 4 read null.
    if (current_ == nullptr || index >= current_->size()) {
      out = jet::Null{};
    } else {
      out = (*current_)[index];
    }
  }
  bool IsNull(std::size_t index) override {
    return current_ == nullptr || index >= current_->size() || jet::IsNull((*current_)[index]);
  }

 private:
  const std::vector<MemoryDatabase::Row>& rows_;
  std::size_t next_ = 0;
  const MemoryDatabase::Row* current_ = nullptr;
};

class MemoryTable : public jet::Table {
 public:
  MemoryTable(const std::string& name, const std::vector<jet::Column>& columns,
              const std::vector<MemoryDatabase::Row>& rows)
      : name_(name), columns_(columns), rows_(rows) {}
  const std::string& name() const override { return name_; }
  const std::vector<jet::Column>& columns() const override { return columns_; }
  int FindColumn(std::string_view name) const override {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      if (core::EqualsIgnoreCase(columns_[i].name, name)) return static_cast<int>(i);
    }
    return -1;
  }
  std::uint32_t row_count_hint() const override { return static_cast<std::uint32_t>(rows_.size()); }
  // The cursor refers to the database's rows, not to this object, so it may outlive the table.
  std::unique_ptr<jet::RowCursor> Rows() const override { return std::make_unique<MemoryCursor>(rows_); }

 private:
  const std::string& name_;
  const std::vector<jet::Column>& columns_;
  const std::vector<MemoryDatabase::Row>& rows_;
};

}  // namespace

std::vector<MemoryDatabase::Row>& MemoryDatabase::AddTable(std::string name,
                                                           std::vector<jet::Column> columns) {
  for (std::size_t i = 0; i < columns.size(); ++i) columns[i].number = static_cast<std::uint16_t>(i);
  // Each Stored has its own allocation, so adding further tables leaves earlier row lists and open
  // tables valid.
  tables_.push_back(std::make_unique<Stored>(Stored{std::move(name), std::move(columns), {}}));
  return tables_.back()->rows;
}

std::vector<std::string> MemoryDatabase::TableNames() const {
  std::vector<std::string> names;
  for (const auto& t : tables_) names.push_back(t->name);
  return names;
}

std::unique_ptr<jet::Table> MemoryDatabase::OpenTable(std::string_view name) const {
  for (const auto& t : tables_) {
    // Of two names that differ only in case, the table added first is found.
    if (core::EqualsIgnoreCase(t->name, name)) return std::make_unique<MemoryTable>(t->name, t->columns, t->rows);
  }
  throw jet::NotFoundError("no table named \"" + std::string(name) + "\"");
}

jet::Column MakeColumn(std::string name, jet::ColumnType type, bool autonumber) {
  jet::Column c;
  c.name = std::move(name);
  c.type = type;
  c.raw_type = static_cast<std::uint8_t>(type);
  c.autonumber = autonumber;
  c.length = type == jet::ColumnType::kText ? 100 : 4;
  return c;
}

}  // namespace db
