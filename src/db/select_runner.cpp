#include "db/select_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "core/case_folding.h"
#include "db/index_plan.h"
#include "db/like_pattern.h"
#include "db/query_error.h"
#include "db/sought_rows.h"

namespace db {
namespace {

enum class Category { kNumber, kText, kDate, kOther };

Category CategoryOf(jet::ColumnType type) {
  switch (type) {
    case jet::ColumnType::kText:
    case jet::ColumnType::kMemo:
      return Category::kText;
    case jet::ColumnType::kDateTime:
      return Category::kDate;
    case jet::ColumnType::kBoolean:
    case jet::ColumnType::kByte:
    case jet::ColumnType::kInteger:
    case jet::ColumnType::kLongInteger:
    case jet::ColumnType::kCurrency:
    case jet::ColumnType::kSingle:
    case jet::ColumnType::kDouble:
    case jet::ColumnType::kNumeric:
      return Category::kNumber;
    default:
      return Category::kOther;
  }
}

Category CategoryOf(const jet::Value& v) {
  if (std::holds_alternative<std::string>(v)) return Category::kText;
  if (std::holds_alternative<jet::DateTime>(v)) return Category::kDate;
  if (std::holds_alternative<jet::Bytes>(v) || std::holds_alternative<jet::Guid>(v)) {
    return Category::kOther;
  }
  return Category::kNumber;
}

std::optional<double> ToNumber(const jet::Value& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? -1.0 : 0.0;  // Jet's True is -1
  if (const auto* f = std::get_if<float>(&v)) return *f;
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* c = std::get_if<jet::Currency>(&v))
    return static_cast<double>(c->scaled) / 10000.0;
  if (const auto* t = std::get_if<jet::DateTime>(&v)) return t->days;
  if (const auto* n = std::get_if<jet::Decimal>(&v)) {
    double m = std::ldexp(static_cast<double>(n->high), 64) + static_cast<double>(n->low);
    m /= std::pow(10.0, n->scale);
    return n->negative ? -m : m;
  }
  return std::nullopt;
}

// A number as LIKE reads it: its decimal text.
bool NumberText(const jet::Value& v, char (&buffer)[64], std::string_view& out) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) {
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, *i);
    out = std::string_view(buffer, r.ptr - buffer);
    return true;
  }
  if (const auto d = ToNumber(v)) {
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, *d);
    out = std::string_view(buffer, r.ptr - buffer);
    return true;
  }
  return false;
}

std::string Where(const TextPosition& p) {
  return " (строка " + std::to_string(p.line) + ", позиция " + std::to_string(p.column) + ")";
}

enum class Truth { kFalse, kTrue, kUnknown };

Truth Order(CompareOp op, int order) {
  bool result = false;
  switch (op) {
    case CompareOp::kEqual:
      result = order == 0;
      break;
    case CompareOp::kNotEqual:
      result = order != 0;
      break;
    case CompareOp::kLess:
      result = order < 0;
      break;
    case CompareOp::kLessEqual:
      result = order <= 0;
      break;
    case CompareOp::kGreater:
      result = order > 0;
      break;
    case CompareOp::kGreaterEqual:
      result = order >= 0;
      break;
  }
  return result ? Truth::kTrue : Truth::kFalse;
}

Truth Not(Truth t) {
  if (t == Truth::kUnknown) return t;
  return t == Truth::kTrue ? Truth::kFalse : Truth::kTrue;
}

// The current row's values, each decoded at most once and only when asked for, into
// storage kept from row to row.
class RowValues {
 public:
  RowValues(jet::RowCursor& cursor, std::size_t columns)
      : cursor_(&cursor), values_(columns), stamps_(columns, 0) {}

  bool Next() {
    ++stamp_;
    return cursor_->Next();
  }
  const jet::Value& Get(std::size_t column) {
    if (stamps_[column] != stamp_) {
      cursor_->Read(column, values_[column]);
      stamps_[column] = stamp_;
    }
    return values_[column];
  }
  jet::RowCursor& cursor() { return *cursor_; }
  // The rows of `cursor` from here on.
  void Over(jet::RowCursor& cursor) {
    cursor_ = &cursor;
    ++stamp_;
  }

 private:
  jet::RowCursor* cursor_;
  std::vector<jet::Value> values_;
  std::vector<std::uint64_t> stamps_;
  std::uint64_t stamp_ = 0;
};

}  // namespace

struct SelectRunner::Program {
  struct Term {
    int column = -1;  // into the table's columns, or -1 for `constant`
    jet::Value constant;
    Category category = Category::kOther;
  };
  // Which operands of an AND or OR run first: a test of a value read without decoding a text
  // (an integer) rejects most rows cheaply; one that decodes a text costs more; a test of nulls
  // alone (an empty lookup field is LIKE '%') rejects hardly any (in written order, the operator
  // prefix scan of the full reference database takes 32 ms, not 26).
  enum class Rank { kValue, kDecodedText, kNullsOnly };
  struct Node {
    Condition::Kind kind;
    std::vector<int> children;  // kAnd, kOr: by rank; kNot: one
    Rank rank = Rank::kValue;
    CompareOp op = CompareOp::kEqual;
    bool negated = false;
    Term a, b;
    std::unique_ptr<LikePattern> pattern;  // LIKE with a constant pattern
    // kCompare of an integer column (a) with an integer constant (b), for the index planner.
    bool integers = false;
    std::int64_t integer = 0;  // b's value then
    // kLike with "%" over a column: true for every value, so only nulls need looking at.
    bool only_nulls = false;
  };
  std::vector<Node> nodes;
  int root = -1;
  // The values an integer test (kCompare with `integers`) lets through, as a range (empty when
  // none); false for a test no range describes (not equal).
  static bool IntegerRange(const Node& n, std::int64_t& low, std::int64_t& high);
  // The operands of the top-level AND, or the root alone.
  std::vector<int> TopOperands() const;
  // What they require of integer columns.
  std::vector<IntegerBound> IntegerBounds() const;
  // How they require texts to begin (LIKE 'text%' over a text column), for the table's
  // cursor to pass over the rows whose stored text cannot.
  std::vector<jet::ColumnPrefix> StoredPrefixes() const;
  // Whether the condition is true for the current row (a row without one always is).
  bool Matches(RowValues& row) const { return root < 0 || Eval(root, row) == Truth::kTrue; }
  // Reads `columns` of the current row: a result that keeps only where its rows are decodes
  // them later, so they are checked now, failing the scan as a damaged value would.
  static void ReadAll(const std::vector<std::size_t>& columns, RowValues& row) {
    for (const std::size_t column : columns) (void)row.Get(column);
  }
  Truth EvalOperands(const Node& n, RowValues& row) const;
  Truth Eval(int index, RowValues& row) const;
  Truth Compare(const Node& n, RowValues& row) const;
  Truth Like(const Node& n, RowValues& row) const;

  static const jet::Value& Fetch(const Term& t, RowValues& row) {
    return t.column >= 0 ? row.Get(static_cast<std::size_t>(t.column)) : t.constant;
  }
};

Truth SelectRunner::Program::Eval(int index, RowValues& row) const {
  const Node& n = nodes[index];
  switch (n.kind) {
    case Condition::Kind::kAnd:
    case Condition::Kind::kOr:
      return EvalOperands(n, row);
    case Condition::Kind::kNot:
      return Not(Eval(n.children[0], row));
    case Condition::Kind::kIsNull: {
      const bool null = n.a.column >= 0 ? row.cursor().IsNull(static_cast<std::size_t>(n.a.column))
                                        : jet::IsNull(n.a.constant);
      return (null != n.negated) ? Truth::kTrue : Truth::kFalse;
    }
    case Condition::Kind::kCompare:
      return Compare(n, row);
    case Condition::Kind::kLike:
      return Like(n, row);
  }
  return Truth::kUnknown;
}

bool SelectRunner::Program::IntegerRange(const Node& n, std::int64_t& low, std::int64_t& high) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  low = kMin;
  high = kMax;
  const std::int64_t v = n.integer;
  switch (n.op) {
    case CompareOp::kEqual:
      low = high = v;
      return true;
    case CompareOp::kLessEqual:
      high = v;
      return true;
    case CompareOp::kGreaterEqual:
      low = v;
      return true;
    // Nothing is below the least value or above the greatest: an empty range then.
    case CompareOp::kLess:
      if (v == kMin)
        std::swap(low, high);
      else
        high = v - 1;
      return true;
    case CompareOp::kGreater:
      if (v == kMax)
        std::swap(low, high);
      else
        low = v + 1;
      return true;
    case CompareOp::kNotEqual:
      return false;
  }
  return false;
}

std::vector<int> SelectRunner::Program::TopOperands() const {
  if (root < 0) return {};
  return nodes[root].kind == Condition::Kind::kAnd ? nodes[root].children : std::vector<int>{root};
}

std::vector<IntegerBound> SelectRunner::Program::IntegerBounds() const {
  std::vector<IntegerBound> bounds;
  for (int index : TopOperands()) {
    const Node& n = nodes[index];
    IntegerBound bound;
    if (n.kind != Condition::Kind::kCompare || !n.integers ||
        !IntegerRange(n, bound.low, bound.high))
      continue;
    bound.column = static_cast<std::size_t>(n.a.column);
    bounds.push_back(bound);
  }
  return bounds;
}

std::vector<jet::ColumnPrefix> SelectRunner::Program::StoredPrefixes() const {
  std::vector<jet::ColumnPrefix> prefixes;
  for (int index : TopOperands()) {
    const Node& n = nodes[index];
    if (n.kind != Condition::Kind::kLike || n.negated || !n.pattern || n.a.column < 0 ||
        n.a.category != Category::kText) {
      continue;
    }
    auto characters = n.pattern->PrefixCharacters();
    if (!characters.empty()) {
      prefixes.push_back(
          {static_cast<std::size_t>(n.a.column), jet::StoredPrefix(std::move(characters))});
    }
  }
  return prefixes;
}

// An AND or OR of the operands of `n`.
Truth SelectRunner::Program::EvalOperands(const Node& n, RowValues& row) const {
  // A false operand decides an AND (a true one an OR) whatever the others are, null or not.
  const Truth decisive = n.kind == Condition::Kind::kAnd ? Truth::kFalse : Truth::kTrue;
  Truth result = Not(decisive);
  for (const int child : n.children) {
    const Truth t = Eval(child, row);
    if (t == decisive) return t;
    if (t == Truth::kUnknown) result = t;
  }
  return result;
}

Truth SelectRunner::Program::Compare(const Node& n, RowValues& row) const {
  const jet::Value& a = Fetch(n.a, row);
  if (jet::IsNull(a)) return Truth::kUnknown;
  const jet::Value& b = Fetch(n.b, row);
  if (jet::IsNull(b)) return Truth::kUnknown;
  int order = 0;
  const auto* ia = std::get_if<std::int64_t>(&a);
  const auto* ib = std::get_if<std::int64_t>(&b);
  const auto* ta = std::get_if<std::string>(&a);
  const auto* tb = std::get_if<std::string>(&b);
  if (ia && ib) {  // the number lookups' tests, run on every row
    order = *ia < *ib ? -1 : (*ia > *ib ? 1 : 0);
  } else if (ta && tb) {
    order = core::CompareIgnoringCase(*ta, *tb);
  } else {
    const auto na = ToNumber(a);
    const auto nb = ToNumber(b);
    if (!na || !nb) return Truth::kUnknown;
    order = *na < *nb ? -1 : (*na > *nb ? 1 : 0);
  }
  return Order(n.op, order);
}

Truth SelectRunner::Program::Like(const Node& n, RowValues& row) const {
  if (n.only_nulls) {
    if (row.cursor().IsNull(static_cast<std::size_t>(n.a.column))) return Truth::kUnknown;
    return n.negated ? Truth::kFalse : Truth::kTrue;
  }
  const jet::Value& a = Fetch(n.a, row);
  if (jet::IsNull(a)) return Truth::kUnknown;
  char buffer[64];
  std::string_view text;
  if (const auto* s = std::get_if<std::string>(&a)) {
    text = *s;
  } else if (!NumberText(a, buffer, text)) {
    return Truth::kUnknown;
  }
  bool matched = false;
  if (n.pattern) {
    matched = n.pattern->Matches(text);
  } else {
    const jet::Value& b = Fetch(n.b, row);
    if (jet::IsNull(b)) return Truth::kUnknown;
    char pattern_buffer[64];
    std::string_view pattern;
    if (const auto* s = std::get_if<std::string>(&b)) {
      pattern = *s;
    } else if (!NumberText(b, pattern_buffer, pattern)) {
      return Truth::kUnknown;
    }
    matched = LikePattern(pattern).Matches(text);
  }
  return (matched != n.negated) ? Truth::kTrue : Truth::kFalse;
}

namespace {

class Compiler {
 public:
  Compiler(const jet::Table& table, const std::vector<BoundParameter>& parameters,
           SelectRunner::Program& program)
      : table_(table), parameters_(parameters), program_(program) {}

  std::size_t Column(const Operand& o) const {
    const int index = table_.FindColumn(o.name);
    if (index < 0) {
      throw QueryError("В таблице " + table_.name() + " нет столбца \"" + o.name + "\"" +
                       Where(o.position));
    }
    return static_cast<std::size_t>(index);
  }

  int Compile(const Condition& c) {
    using Node = SelectRunner::Program::Node;
    using Rank = SelectRunner::Program::Rank;
    Node n;
    n.kind = c.kind;
    n.op = c.op;
    n.negated = c.negated;
    switch (c.kind) {
      case Condition::Kind::kAnd:
      case Condition::Kind::kOr: {
        // Operands are independent, so they run by rank.
        std::vector<const Condition*> operands;
        Flatten(c, c.kind, operands);
        n.rank = Rank::kValue;
        for (const Condition* o : operands) {
          n.children.push_back(Compile(*o));
          n.rank = std::max(n.rank, program_.nodes[n.children.back()].rank);
        }
        std::stable_sort(n.children.begin(), n.children.end(), [&](int x, int y) {
          return program_.nodes[x].rank < program_.nodes[y].rank;
        });
        break;
      }
      case Condition::Kind::kNot:
        n.children.push_back(Compile(*c.left));
        n.rank = program_.nodes[n.children[0]].rank;
        break;
      case Condition::Kind::kIsNull:
        n.a = TermOf(c.a);
        n.rank = Rank::kNullsOnly;
        break;
      case Condition::Kind::kCompare: {
        n.a = TermOf(c.a);
        n.b = TermOf(c.b);
        const auto numeric = [](Category k) {
          return k == Category::kNumber || k == Category::kDate;
        };
        const bool fits = (n.a.category == Category::kText && n.b.category == Category::kText) ||
                          (numeric(n.a.category) && numeric(n.b.category));
        if (!fits) throw ParameterError("Несовместимые типы в сравнении" + Where(c.a.position));
        if (IntegerColumn(n.b) && n.a.column < 0) {  // 5 < x reads as x > 5
          std::swap(n.a, n.b);
          n.op = Mirrored(n.op);
        }
        n.integers = IntegerColumn(n.a) && n.b.column < 0 &&
                     std::holds_alternative<std::int64_t>(n.b.constant);
        if (n.integers) n.integer = std::get<std::int64_t>(n.b.constant);
        if (TextColumn(n.a) || TextColumn(n.b)) n.rank = Rank::kDecodedText;
        break;
      }
      case Condition::Kind::kLike: {
        n.a = TermOf(c.a);
        n.b = TermOf(c.b);
        const auto usable = [](Category k) {
          return k == Category::kText || k == Category::kNumber;
        };
        if (!usable(n.a.category) || !usable(n.b.category)) {
          throw ParameterError("LIKE применим только к тексту и числам" + Where(c.a.position));
        }
        if (n.b.column < 0) {
          char buffer[64];
          std::string_view pattern;
          if (const auto* s = std::get_if<std::string>(&n.b.constant)) {
            pattern = *s;
          } else {
            NumberText(n.b.constant, buffer, pattern);
          }
          n.pattern = std::make_unique<LikePattern>(pattern);
        }
        // "%" is true for every text and number: only a null needs looking at, not decoded.
        n.only_nulls = n.pattern && n.pattern->MatchesEverything() && n.a.column >= 0;
        if (n.only_nulls) {
          n.rank = Rank::kNullsOnly;
        } else if (TextColumn(n.a) || TextColumn(n.b)) {
          n.rank = Rank::kDecodedText;
        }
        break;
      }
    }
    program_.nodes.push_back(std::move(n));
    return static_cast<int>(program_.nodes.size() - 1);
  }

 private:
  static void Flatten(const Condition& c, Condition::Kind kind,
                      std::vector<const Condition*>& out) {
    if (c.kind != kind) {
      out.push_back(&c);
      return;
    }
    Flatten(*c.left, kind, out);
    Flatten(*c.right, kind, out);
  }

  bool IntegerColumn(const SelectRunner::Program::Term& t) const {
    return t.column >= 0 &&
           jet::IsIntegerType(table_.columns()[static_cast<std::size_t>(t.column)].type);
  }

  static CompareOp Mirrored(CompareOp op) {
    switch (op) {
      case CompareOp::kLess:
        return CompareOp::kGreater;
      case CompareOp::kLessEqual:
        return CompareOp::kGreaterEqual;
      case CompareOp::kGreater:
        return CompareOp::kLess;
      case CompareOp::kGreaterEqual:
        return CompareOp::kLessEqual;
      default:
        return op;
    }
  }

  static bool TextColumn(const SelectRunner::Program::Term& t) {
    return t.column >= 0 && t.category == Category::kText;
  }

  SelectRunner::Program::Term TermOf(const Operand& o) const {
    SelectRunner::Program::Term t;
    switch (o.kind) {
      case Operand::Kind::kColumn: {
        const std::size_t index = Column(o);
        t.column = static_cast<int>(index);
        t.category = CategoryOf(table_.columns()[index].type);
        return t;
      }
      case Operand::Kind::kParameter: {
        const BoundParameter* found = nullptr;
        for (const auto& p : parameters_) {
          if (core::EqualsIgnoreCase(p.name, o.name)) found = &p;
        }
        if (found == nullptr || jet::IsNull(found->value)) {
          throw ParameterError("Параметру :" + o.name + " не задано значение" + Where(o.position));
        }
        t.constant = found->value;
        break;
      }
      case Operand::Kind::kLiteral:
        t.constant = o.literal;
        break;
    }
    t.category = CategoryOf(t.constant);
    return t;
  }

  const jet::Table& table_;
  const std::vector<BoundParameter>& parameters_;
  SelectRunner::Program& program_;
};

}  // namespace

SelectRunner::SelectRunner(const jet::Table& table, const SelectStatement& statement)
    : table_(table), statement_(statement) {
  if (statement.all_columns) {
    for (std::size_t i = 0; i < table.columns().size(); ++i) result_indexes_.push_back(i);
  } else {
    for (const Operand& o : statement.columns) {
      const int index = table.FindColumn(o.name);
      if (index < 0) {
        throw QueryError("В таблице " + table.name() + " нет столбца \"" + o.name + "\"" +
                         Where(o.position));
      }
      result_indexes_.push_back(static_cast<std::size_t>(index));
    }
  }
  for (std::size_t i : result_indexes_) result_columns_.push_back(table.columns()[i]);
}

SelectRunner::~SelectRunner() = default;

ResultSet SelectRunner::Run(const std::vector<BoundParameter>& parameters) const {
  ResultSet result;
  SelectScan scan(*this, parameters, result);
  scan.Step(static_cast<std::size_t>(-1), static_cast<std::size_t>(-1));
  return result;
}

struct SelectScan::State {
  State(const jet::Table& table, std::shared_ptr<jet::RowCursor> rows)
      : cursor(std::move(rows)), row(*cursor, table.columns().size()) {}
  SelectRunner::Program program;
  std::shared_ptr<jet::RowCursor> cursor;
  RowValues row;
  std::unique_ptr<PlannedSeek> seek;  // while it finds its rows
};

SelectScan::SelectScan(const SelectRunner& runner, const std::vector<BoundParameter>& parameters,
                       ResultSet& result)
    : runner_(runner), result_(result) {
  SelectRunner::Program program;
  Compiler compiler(runner.table_, parameters, program);
  if (runner.statement_.where) program.root = compiler.Compile(*runner.statement_.where);
  state_ = std::make_unique<State>(runner.table_, runner.table_.Rows(program.StoredPrefixes()));
  state_->program = std::move(program);
  result_ = ResultSet();
  result_.columns = runner.result_columns_;
}

SelectScan::~SelectScan() = default;

bool SelectScan::Step(std::size_t matches, std::size_t rows) {
  if (done_) return false;
  const SelectRunner::Program& program = state_->program;
  RowValues& row = state_->row;
  ResultSet& result = result_;
  const std::vector<std::size_t>& result_indexes = runner_.result_indexes_;
  const std::size_t first = result.row_count;
  if (!seek_planned_) {
    seek_planned_ = true;
    const IndexSeekPlan plan = PlanIndexSeek(runner_.table_, program.IntegerBounds());
    if (plan.kind != IndexSeekPlan::Kind::kNone)
      state_->seek = std::make_unique<PlannedSeek>(runner_.table_, plan);
  }
  if (state_->seek) {
    // An index entry costs a fraction of a row read and tried; under Wine a step of 1024
    // rows' worth of entries (the window's) holds the window about 3 ms.
    constexpr std::size_t kEntriesPerRow = 16;
    const std::size_t entries = rows > static_cast<std::size_t>(-1) / kEntriesPerRow
                                    ? static_cast<std::size_t>(-1)
                                    : rows * kEntriesPerRow;
    if (!state_->seek->Find(entries)) return true;
    // The rows found are then read as a scan's, in table order.
    state_->cursor = state_->seek->Rows();
    state_->seek.reset();
    row.Over(*state_->cursor);
  }
  jet::RowCursor& cursor = *state_->cursor;
  for (std::size_t rows_left = rows; result.row_count - first < matches && rows_left > 0;
       --rows_left) {
    if (!row.Next()) {
      done_ = true;
      break;
    }
    if (!program.Matches(row)) continue;
    const std::uint64_t position = cursor.Position();
    if (position == jet::RowCursor::kNoPosition)
      throw jet::Error("A table's cursor gave no row position");
    program.ReadAll(result_indexes, row);
    result.positions_.push_back(position);
    ++result.row_count;
  }
  if (!result.positions_.empty()) {
    result.table_columns_ = result_indexes;
    // The result reads its rows through the scan's cursor once the scan needs it no more.
    if (done_ && !result.cursor_) {
      result.cursor_ = std::move(state_->cursor);
    } else if (!result.cursor_) {
      result.cursor_ = runner_.table_.Rows();
    }
  }
  if (done_) state_.reset();
  return !done_;
}

const jet::Value& ResultSet::Decoded(std::size_t row, std::size_t column) const {
  std::unique_ptr<Cell[]>& cells = decoded_[row];
  if (!cells) {
    if (spare_) {
      cells = std::move(spare_);
      for (std::size_t i = 0; i < columns.size(); ++i) cells[i].read = false;
    } else {
      cells = std::make_unique<Cell[]>(columns.size());
    }
  }
  Cell& cell = cells[column];
  if (!cell.read) {
    SeekTo(row);
    cursor_->Read(table_columns_[column], cell.value);
    cell.read = true;
  }
  return cell.value;
}

}  // namespace db
