#include "db/select_runner.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "db/index_plan.h"
#include "db/like_pattern.h"
#include "db/query_error.h"
#include "jet/text.h"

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
  if (const auto* c = std::get_if<jet::Currency>(&v)) return static_cast<double>(c->scaled) / 10000.0;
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
    case CompareOp::kEqual: result = order == 0; break;
    case CompareOp::kNotEqual: result = order != 0; break;
    case CompareOp::kLess: result = order < 0; break;
    case CompareOp::kLessEqual: result = order <= 0; break;
    case CompareOp::kGreater: result = order > 0; break;
    case CompareOp::kGreaterEqual: result = order >= 0; break;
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
      : cursor_(cursor), values_(columns), stamps_(columns, 0), prefixes_(columns),
        prefix_stamps_(columns, 0), prefix_lengths_(columns, 0) {}

  jet::RowCursor::Reached NextWhere(const std::vector<jet::RowCursor::RowTest>& tests, std::size_t& rows_left) {
    ++stamp_;
    return cursor_.NextWhere(tests, rows_left);
  }
  const jet::Value& Get(std::size_t column) {
    if (stamps_[column] != stamp_) {
      cursor_.Read(column, values_[column]);
      stamps_[column] = stamp_;
    }
    return values_[column];
  }
  // The value, or (a text) at least its first `characters` characters.
  const jet::Value& GetPrefix(std::size_t column, std::size_t characters) {
    if (stamps_[column] == stamp_) return values_[column];
    if (prefix_stamps_[column] != stamp_ || prefix_lengths_[column] < characters) {
      cursor_.ReadPrefix(column, characters, prefixes_[column]);
      prefix_stamps_[column] = stamp_;
      prefix_lengths_[column] = characters;
    }
    return prefixes_[column];
  }
  jet::RowCursor& cursor() { return cursor_; }

 private:
  jet::RowCursor& cursor_;
  std::vector<jet::Value> values_;
  std::vector<std::uint64_t> stamps_;
  std::vector<jet::Value> prefixes_;
  std::vector<std::uint64_t> prefix_stamps_;
  std::vector<std::size_t> prefix_lengths_;
  std::uint64_t stamp_ = 0;
};

}  // namespace

struct SelectRunner::Program {
  struct Term {
    int column = -1;  // into the table's columns, or -1 for `constant`
    jet::Value constant;
    Category category = Category::kOther;
  };
  struct Node {
    Condition::Kind kind;
    std::vector<int> children;  // kAnd, kOr: cheapest first; kNot: one
    int cost = 0;               // rough work per row, to order AND and OR operands
    CompareOp op = CompareOp::kEqual;
    bool negated = false;
    Term a, b;
    std::unique_ptr<LikePattern> pattern;  // LIKE with a constant pattern
    // kCompare of an integer column (a) with an integer constant (b): read without a Value.
    bool integers = false;
    std::int64_t integer = 0;  // b's value then
    // kLike with "%" over a column: true for every value, so only nulls need looking at.
    bool only_nulls = false;
  };
  std::vector<Node> nodes;
  int root = -1;
  // The tests that lead the top-level AND (or are the root) and that the cursor can make
  // itself: a row failing one is not true whatever follows, so the cursor passes over it,
  // and only the operands from `first_left` on are evaluated here.
  std::vector<jet::RowCursor::RowTest> leading_tests;
  std::size_t first_left = 0;
  std::vector<jet::Value> leading_reads;  // the text tests' values read as values, one a test

  void FindLeadingTests();
  // The values an integer test (kCompare with `integers`) lets through, as a range (empty when
  // none); false for a test no range describes (not equal).
  static bool IntegerRange(const Node& n, std::int64_t& low, std::int64_t& high);
  // What the operands of the top-level AND (or the root alone) require of integer columns.
  std::vector<IntegerBound> IntegerBounds() const;
  // Eval of the root for a row that passed `leading_tests`.
  Truth EvalLeft(RowValues& row) const;
  Truth EvalOperands(const Node& n, std::size_t first, RowValues& row) const;
  Truth Eval(int index, RowValues& row) const;
  // The operands of the top-level AND (or the root alone) when every one is a test that row
  // facts answer: an integer column against a constant, a text column against a LIKE
  // pattern, or a column's nulls.
  std::vector<int> FactOperands() const;
  bool FactsHave(const jet::RowFacts& facts, const std::vector<int>& operands) const;
  void KeepTrue(const Node& n, const jet::RowFacts& facts, std::vector<std::uint64_t>& keep) const;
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
      return EvalOperands(n, 0, row);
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

void SelectRunner::Program::FindLeadingTests() {
  leading_tests.clear();
  first_left = 0;
  if (root < 0) return;
  // Every test may read a value: the places are made first, so that none moves.
  leading_reads.assign(nodes.size(), jet::Value());
  const std::vector<int> alone{root};
  const std::vector<int>& operands = nodes[root].kind == Condition::Kind::kAnd ? nodes[root].children : alone;
  for (int index : operands) {
    const Node& n = nodes[index];
    jet::RowCursor::RowTest t;
    t.column = static_cast<std::size_t>(n.a.column);
    const bool present_test = (n.kind == Condition::Kind::kLike && n.only_nulls && !n.negated) ||
                              (n.kind == Condition::Kind::kIsNull && n.negated && n.a.column >= 0);
    const bool text_test = !present_test && n.kind == Condition::Kind::kLike && n.pattern && !n.negated &&
                           n.a.column >= 0 && n.a.category == Category::kText;
    if (text_test) {
      t.text = n.pattern.get();
      t.read = &leading_reads[static_cast<std::size_t>(index)];
    } else if (!present_test) {
      if (n.kind != Condition::Kind::kCompare || !n.integers || !IntegerRange(n, t.low, t.high)) return;
      t.integer = true;
    }
    leading_tests.push_back(t);
    ++first_left;
  }
}

bool SelectRunner::Program::IntegerRange(const Node& n, std::int64_t& low, std::int64_t& high) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  low = kMin;
  high = kMax;
  const std::int64_t v = n.integer;
  switch (n.op) {
    case CompareOp::kEqual: low = high = v; return true;
    case CompareOp::kLessEqual: high = v; return true;
    case CompareOp::kGreaterEqual: low = v; return true;
    // Nothing is below the least value or above the greatest: an empty range then.
    case CompareOp::kLess:
      if (v == kMin) std::swap(low, high);
      else high = v - 1;
      return true;
    case CompareOp::kGreater:
      if (v == kMax) std::swap(low, high);
      else low = v + 1;
      return true;
    case CompareOp::kNotEqual: return false;
  }
  return false;
}

std::vector<IntegerBound> SelectRunner::Program::IntegerBounds() const {
  std::vector<IntegerBound> bounds;
  if (root < 0) return bounds;
  const std::vector<int> alone{root};
  const std::vector<int>& operands = nodes[root].kind == Condition::Kind::kAnd ? nodes[root].children : alone;
  for (int index : operands) {
    const Node& n = nodes[index];
    IntegerBound bound;
    if (n.kind != Condition::Kind::kCompare || !n.integers || !IntegerRange(n, bound.low, bound.high)) continue;
    bound.column = static_cast<std::size_t>(n.a.column);
    bounds.push_back(bound);
  }
  return bounds;
}

Truth SelectRunner::Program::EvalLeft(RowValues& row) const {
  if (root < 0) return Truth::kTrue;
  if (nodes[root].kind != Condition::Kind::kAnd) return first_left == 0 ? Eval(root, row) : Truth::kTrue;
  return EvalOperands(nodes[root], first_left, row);
}

// An AND or OR of the operands of `n` from `first` on.
Truth SelectRunner::Program::EvalOperands(const Node& n, std::size_t first, RowValues& row) const {
  // A false operand decides an AND (a true one an OR) whatever the others are, null or not.
  const Truth decisive = n.kind == Condition::Kind::kAnd ? Truth::kFalse : Truth::kTrue;
  Truth result = Not(decisive);
  for (std::size_t i = first; i < n.children.size(); ++i) {
    const Truth t = Eval(n.children[i], row);
    if (t == decisive) return t;
    if (t == Truth::kUnknown) result = t;
  }
  return result;
}

std::vector<int> SelectRunner::Program::FactOperands() const {
  if (root < 0) return {};
  std::vector<int> operands;
  if (nodes[root].kind == Condition::Kind::kAnd) {
    operands = nodes[root].children;
  } else {
    operands.push_back(root);
  }
  for (int index : operands) {
    const Node& n = nodes[index];
    const bool answered = (n.kind == Condition::Kind::kCompare && n.integers) ||
                          (n.kind == Condition::Kind::kLike && n.only_nulls) ||
                          (n.kind == Condition::Kind::kLike && n.pattern && n.a.column >= 0 &&
                           n.a.category == Category::kText) ||
                          (n.kind == Condition::Kind::kIsNull && n.a.column >= 0);
    if (!answered) return {};
  }
  return operands;
}

bool SelectRunner::Program::FactsHave(const jet::RowFacts& facts, const std::vector<int>& operands) const {
  for (int index : operands) {
    const auto column = static_cast<std::size_t>(nodes[index].a.column);
    if (column >= facts.columns.size() || !facts.columns[column].kept) return false;
    if (nodes[index].integers && facts.columns[column].integers.size() != facts.row_count) return false;
    const bool text_test = nodes[index].kind == Condition::Kind::kLike && !nodes[index].only_nulls;
    if (text_test && facts.columns[column].text_ids.size() != facts.row_count) return false;
  }
  return true;
}

namespace {

// Clears in `keep` (one bit per row) the rows whose `test(row)` fails, 64 rows at a time and
// without a branch per row; words already clear are passed over.
template <typename Test>
void KeepWhere(std::vector<std::uint64_t>& keep, std::size_t row_count, Test test) {
  for (std::size_t word = 0; word < keep.size(); ++word) {
    if (keep[word] == 0) continue;
    const std::size_t first = word * 64;
    const std::size_t count = std::min<std::size_t>(64, row_count - first);
    std::uint64_t bits = 0;
    for (std::size_t k = 0; k < count; ++k) bits |= std::uint64_t{test(first + k)} << k;
    keep[word] &= bits;
  }
}

template <typename Order>
void KeepIntegers(std::vector<std::uint64_t>& keep, const jet::RowFacts& facts, std::size_t column, Order order) {
  const std::int32_t* values = facts.columns[column].integers.data();
  KeepWhere(keep, facts.row_count, [&](std::size_t r) { return order(values[r]); });
}

}  // namespace

// Clears in `keep` the rows for which Eval would not give kTrue (these tests never need the
// row): a test of a null is never true, so every test but IS NULL keeps only present values.
void SelectRunner::Program::KeepTrue(const Node& n, const jet::RowFacts& facts,
                                     std::vector<std::uint64_t>& keep) const {
  const auto column = static_cast<std::size_t>(n.a.column);
  const std::vector<std::uint64_t>& present = facts.columns[column].present;
  const bool is_null = n.kind == Condition::Kind::kIsNull;
  for (std::size_t word = 0; word < keep.size(); ++word) {
    keep[word] &= is_null && !n.negated ? ~present[word] : present[word];
  }
  switch (n.kind) {
    case Condition::Kind::kCompare: {
      const std::int64_t b = n.integer;
      switch (n.op) {
        case CompareOp::kEqual: return KeepIntegers(keep, facts, column, [b](std::int64_t a) { return a == b; });
        case CompareOp::kNotEqual: return KeepIntegers(keep, facts, column, [b](std::int64_t a) { return a != b; });
        case CompareOp::kLess: return KeepIntegers(keep, facts, column, [b](std::int64_t a) { return a < b; });
        case CompareOp::kLessEqual: return KeepIntegers(keep, facts, column, [b](std::int64_t a) { return a <= b; });
        case CompareOp::kGreater: return KeepIntegers(keep, facts, column, [b](std::int64_t a) { return a > b; });
        case CompareOp::kGreaterEqual: return KeepIntegers(keep, facts, column, [b](std::int64_t a) { return a >= b; });
      }
      return;
    }
    case Condition::Kind::kLike: {
      if (n.only_nulls) {  // "%": true for every value
        if (n.negated) keep.assign(keep.size(), 0);
        return;
      }
      // The pattern is tested once per distinct stored value.
      const jet::RowFacts::ColumnFacts& texts = facts.columns[column];
      std::vector<std::uint8_t> accepted(texts.text_count());
      for (std::size_t i = 0; i < accepted.size(); ++i) {
        const std::string_view text = texts.Text(i);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        accepted[i] = n.pattern->MatchesJet4(bytes, text.size()) != n.negated;
      }
      const std::uint16_t* ids = texts.text_ids.data();
      return KeepWhere(keep, facts.row_count, [&](std::size_t r) { return accepted[ids[r]] != 0; });
    }
    case Condition::Kind::kIsNull:
      return;
    default:
      keep.assign(keep.size(), 0);
  }
}

Truth SelectRunner::Program::Compare(const Node& n, RowValues& row) const {
  if (n.integers) {
    std::int64_t a = 0;
    if (!row.cursor().ReadInteger(static_cast<std::size_t>(n.a.column), a)) return Truth::kUnknown;
    const std::int64_t b = n.integer;
    return Order(n.op, a < b ? -1 : (a > b ? 1 : 0));
  }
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
    order = jet::CompareIgnoringCase(*ta, *tb);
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
  if (n.pattern && n.a.column >= 0 && n.a.category == Category::kText) {
    // Tested on the stored bytes: most rows are rejected by their first characters.
    const std::uint8_t* data = nullptr;
    std::size_t length = 0;
    switch (row.cursor().ReadStoredText(static_cast<std::size_t>(n.a.column), data, length)) {
      case jet::RowCursor::StoredText::kNull:
        return Truth::kUnknown;
      case jet::RowCursor::StoredText::kJet4:
        return (n.pattern->MatchesJet4(data, length) != n.negated) ? Truth::kTrue : Truth::kFalse;
      case jet::RowCursor::StoredText::kOther:
        break;
    }
  }
  const std::size_t needed = n.pattern ? n.pattern->CharactersNeeded() : std::string_view::npos;
  const jet::Value& a = n.a.column >= 0 && needed != std::string_view::npos
                            ? row.GetPrefix(static_cast<std::size_t>(n.a.column), needed)
                            : Fetch(n.a, row);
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
    Node n;
    n.kind = c.kind;
    n.op = c.op;
    n.negated = c.negated;
    switch (c.kind) {
      case Condition::Kind::kAnd:
      case Condition::Kind::kOr: {
        // Operands are independent, so they run cheapest first: the integer tests of a
        // number lookup reject most rows before any text is decoded.
        std::vector<const Condition*> operands;
        Flatten(c, c.kind, operands);
        for (const Condition* o : operands) {
          n.children.push_back(Compile(*o));
          n.cost += program_.nodes[n.children.back()].cost;
        }
        std::stable_sort(n.children.begin(), n.children.end(), [&](int x, int y) {
          return program_.nodes[x].cost < program_.nodes[y].cost;
        });
        break;
      }
      case Condition::Kind::kNot:
        n.children.push_back(Compile(*c.left));
        n.cost = program_.nodes[n.children[0]].cost;
        break;
      case Condition::Kind::kIsNull:
        n.a = TermOf(c.a);
        n.cost = TermCost(n.a);
        break;
      case Condition::Kind::kCompare: {
        n.a = TermOf(c.a);
        n.b = TermOf(c.b);
        const auto numeric = [](Category k) { return k == Category::kNumber || k == Category::kDate; };
        const bool fits = (n.a.category == Category::kText && n.b.category == Category::kText) ||
                          (numeric(n.a.category) && numeric(n.b.category));
        if (!fits) throw ParameterError("Несовместимые типы в сравнении" + Where(c.a.position));
        if (IntegerColumn(n.b) && n.a.column < 0) {  // 5 < x reads as x > 5
          std::swap(n.a, n.b);
          n.op = Mirrored(n.op);
        }
        n.integers = IntegerColumn(n.a) && n.b.column < 0 && std::holds_alternative<std::int64_t>(n.b.constant);
        if (n.integers) n.integer = std::get<std::int64_t>(n.b.constant);
        n.cost = TermCost(n.a) + TermCost(n.b) + 1;
        break;
      }
      case Condition::Kind::kLike: {
        n.a = TermOf(c.a);
        n.b = TermOf(c.b);
        const auto usable = [](Category k) { return k == Category::kText || k == Category::kNumber; };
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
        n.cost = TermCost(n.a) + TermCost(n.b) + (n.pattern ? 2 : 20);
        // "%" rejects only nulls (every text and number matches it), and a null needs no
        // decoding: it costs a look at the row, after the integer tests.
        if (n.pattern && n.pattern->MatchesEverything()) {
          n.only_nulls = n.a.column >= 0;
          n.cost = n.only_nulls ? 3 : n.cost + 1000;
        }
        break;
      }
    }
    program_.nodes.push_back(std::move(n));
    return static_cast<int>(program_.nodes.size() - 1);
  }

 private:
  static void Flatten(const Condition& c, Condition::Kind kind, std::vector<const Condition*>& out) {
    if (c.kind != kind) {
      out.push_back(&c);
      return;
    }
    Flatten(*c.left, kind, out);
    Flatten(*c.right, kind, out);
  }

  bool IntegerColumn(const SelectRunner::Program::Term& t) const {
    return t.column >= 0 && jet::IsIntegerType(table_.columns()[static_cast<std::size_t>(t.column)].type);
  }

  static CompareOp Mirrored(CompareOp op) {
    switch (op) {
      case CompareOp::kLess: return CompareOp::kGreater;
      case CompareOp::kLessEqual: return CompareOp::kGreaterEqual;
      case CompareOp::kGreater: return CompareOp::kLess;
      case CompareOp::kGreaterEqual: return CompareOp::kLessEqual;
      default: return op;
    }
  }

  // Decoding a text costs far more than reading a number, and a long column more than a
  // short one (codes before names).
  int TermCost(const SelectRunner::Program::Term& t) const {
    if (t.column < 0) return 0;
    if (t.category != Category::kText) return 1;
    const jet::Column& column = table_.columns()[static_cast<std::size_t>(t.column)];
    const int length = column.type == jet::ColumnType::kMemo ? 512 : column.length;
    return 10 + length / 16;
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
          if (jet::EqualsIgnoreCase(p.name, o.name)) found = &p;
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
        throw QueryError("В таблице " + table.name() + " нет столбца \"" + o.name + "\"" + Where(o.position));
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
};

SelectScan::SelectScan(const SelectRunner& runner, const std::vector<BoundParameter>& parameters,
                       ResultSet& result)
    : runner_(runner), result_(result) {
  state_ = std::make_unique<State>(runner.table_, runner.table_.Rows());
  Compiler compiler(runner.table_, parameters, state_->program);
  if (runner.statement_.where) state_->program.root = compiler.Compile(*runner.statement_.where);
  state_->program.FindLeadingTests();
  result_ = ResultSet();
  result_.columns = runner.result_columns_;
}

SelectScan::~SelectScan() = default;

bool SelectScan::Step(std::size_t matches, std::size_t rows) {
  if (done_) return false;
  const SelectRunner::Program& program = state_->program;
  RowValues& row = state_->row;
  jet::RowCursor& cursor = *state_->cursor;
  ResultSet& result = result_;
  const std::vector<std::size_t>& result_indexes = runner_.result_indexes_;
  const std::size_t first = result.row_count;
  constexpr std::size_t kAll = static_cast<std::size_t>(-1);
  // Over the facts of a table this small every row is found in about the time a screenful
  // is read (and they are gathered, when that is due, at once). Over a larger one they wait
  // until the first rows are out, and are gathered a step at a time beside the scan, so that
  // no step takes much longer than its rows.
  constexpr std::uint32_t kFactsAtOnceRows = 100000;
  const bool large = runner_.table_.row_count_hint() > kFactsAtOnceRows;
  if (!seek_planned_) {
    seek_planned_ = true;
    if (const auto range = PlanIndexSeek(runner_.table_, program.IntegerBounds())) {
      SeekRows(*range);
      done_ = true;
    }
  }
  if (!done_ && !facts_asked_ && (matches == kAll || !large)) {
    bool pending = false;
    ResultSet answer;
    const bool answered = runner_.RunOverFacts(program, cursor, answer, large ? rows : kAll, pending);
    facts_asked_ = !pending;
    if (answered) {
      result.positions_ = std::move(answer.positions_);
      result.row_count = answer.row_count;
      done_ = true;
    }
  }
  std::size_t rows_left = rows;
  while (!done_ && result.row_count - first < matches && rows_left > 0) {
    const jet::RowCursor::Reached reached = row.NextWhere(program.leading_tests, rows_left);
    if (reached == jet::RowCursor::Reached::kLimit) break;
    if (reached == jet::RowCursor::Reached::kEnd) {
      done_ = true;
      break;
    }
    if (program.EvalLeft(row) != Truth::kTrue) continue;
    const std::uint64_t position = cursor.Position();
    if (position != jet::RowCursor::kNoPosition && result.cells_.empty()) {
      cursor.CheckAll(result_indexes);
      result.positions_.push_back(position);
    } else {
      if (!result.positions_.empty()) throw jet::Error("A cursor stopped giving row positions");
      for (std::size_t i : result_indexes) result.cells_.push_back(row.Get(i));
    }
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
    result.decoded_.resize(result.row_count);
  }
  if (done_) state_.reset();
  return !done_;
}

// Every row of the seek for which the condition is true, in table order (as a scan finds them).
void SelectScan::SeekRows(const jet::IndexRange& range) {
  const SelectRunner::Program& program = state_->program;
  const std::unique_ptr<jet::RowCursor> sought = runner_.table_.Seek(range);
  RowValues row(*sought, runner_.table_.columns().size());
  std::size_t rows_left = static_cast<std::size_t>(-1);
  while (row.NextWhere(program.leading_tests, rows_left) == jet::RowCursor::Reached::kRow) {
    if (program.EvalLeft(row) != Truth::kTrue) continue;
    sought->CheckAll(runner_.result_indexes_);
    result_.positions_.push_back(sought->Position());
  }
  std::sort(result_.positions_.begin(), result_.positions_.end());
  result_.row_count = result_.positions_.size();
}

// The operands over the table's row facts, each clearing the rows it rejects from a mask;
// a matching row whose values are not known to be sound is read, to check them as a scan
// would.
bool SelectRunner::RunOverFacts(const Program& program, jet::RowCursor& cursor, ResultSet& result,
                                std::size_t gather_rows, bool& pending) const {
  pending = false;
  const std::vector<int> operands = program.FactOperands();
  if (operands.empty()) return false;
  const std::shared_ptr<const jet::RowFacts> facts = table_.FactsInSteps(gather_rows, pending);
  if (!facts || !program.FactsHave(*facts, operands)) return false;

  // One bit per row, cleared by each operand in turn (cheapest first, so that the later ones
  // pass over the words the first have cleared).
  std::vector<std::uint64_t> keep((facts->row_count + 63) / 64, ~std::uint64_t{0});
  if (facts->row_count % 64 != 0) keep.back() = (std::uint64_t{1} << (facts->row_count % 64)) - 1;
  for (int operand : operands) program.KeepTrue(program.nodes[operand], *facts, keep);
  std::size_t count = 0;
  for (std::uint64_t word : keep) count += static_cast<std::size_t>(std::popcount(word));
  result.positions_.reserve(count);
  for (std::size_t word = 0; word < keep.size(); ++word) {
    for (std::uint64_t bits = keep[word]; bits != 0; bits &= bits - 1) {
      const std::size_t r = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      const std::uint64_t position = facts->positions[r];
      if (!facts->Sound(r)) {
        cursor.Seek(position);
        cursor.CheckAll(result_indexes_);
      }
      result.positions_.push_back(position);
    }
  }
  result.row_count = count;
  return true;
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
