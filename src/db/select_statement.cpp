/*
 * Turns a query text into a SelectStatement by recursive descent, looking one token ahead. Lexer
 * cuts the text into tokens stamped with the place they start at; Parser keeps the current one,
 * and its grammar methods stop at the first token they cannot use, leaving it for their caller. In
 * conditions OR binds loosest, then AND, then NOT. The first mistake throws SyntaxError, so a
 * caller gets a whole statement or none. FindParameterNames runs the Lexer alone and therefore
 * also serves texts that would not parse.
 */
#include "db/select_statement.h"

#include <charconv>

#include "core/case_folding.h"
#include "db/query_error.h"

namespace db {
namespace {

// Keywords have no kind of their own: they come out as kName and the parser tells them apart by
// their text, so a word in brackets stays a plain name.
enum class Tok {
  kEnd,
  kName,
  kBracketName,
  kParameter,
  kNumber,
  kText,
  kStar,
  kComma,
  kOpen,
  kClose,
  kSemicolon,
  kEqual,
  kNotEqual,
  kLess,
  kLessEqual,
  kGreater,
  kGreaterEqual,
};

struct Token {
  Tok kind = Tok::kEnd;
  std::string text;  // names without brackets or colon; texts unquoted
  TextPosition position;
};

// Each byte from 0x80 up counts as a letter, which lets UTF-8 names such as Код through without
// decoding them. The parameter is unsigned because a signed char would make those bytes negative.
bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

std::string Describe(const Token& t) {
  switch (t.kind) {
    case Tok::kEnd:
      return "конец текста";
    case Tok::kName:
      return "\"" + t.text + "\"";
    case Tok::kBracketName:
      return "[" + t.text + "]";
    case Tok::kParameter:
      return ":" + t.text;
    case Tok::kNumber:
      return "число " + t.text;
    case Tok::kText:
      return "текст '" + t.text + "'";
    default:
      return "\"" + t.text + "\"";
  }
}

// Being [[noreturn]], it can end a function that returns a value, as in Parser::Name.
[[noreturn]] void FailAt(TextPosition at, const std::string& what) {
  throw SyntaxError("Ошибка в тексте запроса (строка " + std::to_string(at.line) + ", позиция " +
                    std::to_string(at.column) + "): " + what);
}

// Holds only a view, so the text must outlive the lexer. Token texts are copies and do not depend
// on it.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  Token Next() {
    SkipBlanks();
    Token t;
    t.position = position_;
    if (pos_ >= text_.size()) return t;
    const unsigned char c = Peek();
    if (IsNameStart(c)) {
      t.kind = Tok::kName;
      t.text = TakeName();
    } else if (c == '[') {
      Advance();
      const std::size_t start = pos_;
      while (pos_ < text_.size() && Peek() != ']' && Peek() != '\n') Advance();
      // The loop also stops at a line break, so a bracketed name must close on its own line. The
      // error points at the opening bracket, not at where reading stopped.
      if (pos_ >= text_.size() || Peek() != ']') FailAt(t.position, "нет закрывающей скобки ]");
      t.text = std::string(text_.substr(start, pos_ - start));
      Advance();
      if (t.text.empty()) FailAt(t.position, "пустое имя в скобках");
      t.kind = Tok::kBracketName;
    } else if (c == ':') {
      Advance();
      // The colon must touch the name. IsNameChar is used instead of IsNameStart, so a parameter
      // may begin with a digit, as in :1.
      if (pos_ >= text_.size() || !IsNameChar(Peek()))
        FailAt(t.position, "ожидалось имя параметра после \":\"");
      t.kind = Tok::kParameter;
      t.text = TakeName();
    } else if (IsDigit(c) || (c == '.' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]))) {
      // Digits with at most one point and no sign or exponent: 12, 1.5, .5 and 5. are all taken.
      const std::size_t start = pos_;
      while (pos_ < text_.size() && IsDigit(Peek())) Advance();
      if (pos_ < text_.size() && Peek() == '.') {
        Advance();
        while (pos_ < text_.size() && IsDigit(Peek())) Advance();
      }
      // Without this check 12abc would split silently into the number 12 and the name abc.
      if (pos_ < text_.size() && IsNameStart(Peek()))
        FailAt(position_, "ожидался разделитель после числа");
      t.kind = Tok::kNumber;
      t.text = std::string(text_.substr(start, pos_ - start));
    } else if (c == '\'' || c == '"') {
      Advance();
      t.kind = Tok::kText;
      // Either quote mark opens a text, and only the same mark closes it; line breaks inside are
      // kept. In 'x''y' the second mark is followed by another, so one is stepped over, one is
      // added, and the text becomes x'y.
      for (;;) {
        if (pos_ >= text_.size()) FailAt(t.position, "текст в кавычках не закрыт");
        const char d = static_cast<char>(Peek());
        Advance();
        if (d == static_cast<char>(c)) {
          if (pos_ < text_.size() && Peek() == c) {  // a doubled quote stands for itself
            Advance();
          } else {
            break;
          }
        }
        t.text += d;
      }
    } else {
      Advance();
      t.text = std::string(1, static_cast<char>(c));
      // Takes the second character of an operator only when it matches, and adds it to the text so
      // that Describe shows the whole operator.
      const auto next_is = [&](char d) {
        if (pos_ < text_.size() && text_[pos_] == d) {
          Advance();
          t.text += d;
          return true;
        }
        return false;
      };
      switch (c) {
        case '*':
          t.kind = Tok::kStar;
          break;
        case ',':
          t.kind = Tok::kComma;
          break;
        case '(':
          t.kind = Tok::kOpen;
          break;
        case ')':
          t.kind = Tok::kClose;
          break;
        case ';':
          t.kind = Tok::kSemicolon;
          break;
        case '=':
          t.kind = Tok::kEqual;
          break;
        case '<':
          // The longer operators are tried before the bare sign; a failed try consumes nothing, so
          // the next one looks at the same character.
          t.kind = next_is('=') ? Tok::kLessEqual : next_is('>') ? Tok::kNotEqual : Tok::kLess;
          break;
        case '>':
          t.kind = next_is('=') ? Tok::kGreaterEqual : Tok::kGreater;
          break;
        default:
          FailAt(t.position, "непонятный знак \"" + t.text + "\"");
      }
    }
    return t;
  }

 private:
  // Requires pos_ to be inside the text; callers compare it with the size first.
  unsigned char Peek() const { return static_cast<unsigned char>(text_[pos_]); }
  // The only place that moves pos_, which keeps the line and character in step with it. Город is
  // ten bytes but moves the column by five.
  void Advance() {
    const unsigned char c = Peek();
    ++pos_;
    if (c == '\n') {
      ++position_.line;
      position_.column = 1;
    } else if ((c & 0xC0) != 0x80) {  // count characters, not UTF-8 continuation bytes
      ++position_.column;
    }
  }
  void SkipBlanks() {
    while (pos_ < text_.size() &&
           (Peek() == ' ' || Peek() == '\t' || Peek() == '\r' || Peek() == '\n')) {
      Advance();
    }
  }
  std::string TakeName() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && IsNameChar(Peek())) Advance();
    return std::string(text_.substr(start, pos_ - start));
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  TextPosition position_;
};

bool IsKeyword(const Token& t, std::string_view word) {
  return t.kind == Tok::kName && core::EqualsIgnoreCase(t.text, word);
}

// These words cannot serve as bare names, so "SELECT FROM t" fails at FROM for want of a column.
// In brackets they can.
bool IsReserved(const Token& t) {
  for (const char* w : {"SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "LIKE", "IS", "NULL"}) {
    if (IsKeyword(t, w)) return true;
  }
  return false;
}

class Parser {
 public:
  // Reads the first token at once, so a text that starts with an unknown sign throws from here,
  // before Parse.
  explicit Parser(std::string_view text) : lexer_(text) { Shift(); }

  SelectStatement Parse() {
    SelectStatement s;
    Expect("SELECT");
    if (current_.kind == Tok::kStar) {
      s.all_columns = true;
      Shift();
    } else {
      s.columns.push_back(ColumnName("ожидалось \"*\" или имя столбца"));
      while (current_.kind == Tok::kComma) {
        Shift();
        s.columns.push_back(ColumnName("ожидалось имя столбца"));
      }
    }
    Expect("FROM");
    s.table_position = current_.position;
    s.table = Name("ожидалось имя таблицы");
    if (IsKeyword(current_, "WHERE")) {
      Shift();
      // Or returns at the first token that does not continue the condition; the check for the end
      // below then reports leftovers such as a stray closing bracket.
      s.where = Or();
    }
    if (current_.kind == Tok::kSemicolon) Shift();
    if (current_.kind != Tok::kEnd) {
      FailAt(current_.position, std::string(s.where ? "ожидались AND, OR или конец запроса"
                                                    : "ожидались WHERE или конец запроса") +
                                    ", а стоит " + Describe(current_));
    }
    return s;
  }

 private:
  void Shift() { current_ = lexer_.Next(); }

  void Expect(const char* word) {
    if (!IsKeyword(current_, word)) {
      FailAt(current_.position,
             std::string("ожидалось ") + word + ", а стоит " + Describe(current_));
    }
    Shift();
  }

  std::string Name(const char* expected) {
    if (current_.kind == Tok::kBracketName ||
        (current_.kind == Tok::kName && !IsReserved(current_))) {
      // The text is moved out before Shift, which overwrites current_.
      std::string name = std::move(current_.text);
      Shift();
      return name;
    }
    FailAt(current_.position, std::string(expected) + ", а стоит " + Describe(current_));
  }

  Operand ColumnName(const char* expected) {
    Operand o;
    o.kind = Operand::Kind::kColumn;
    o.position = current_.position;
    o.name = Name(expected);
    return o;
  }

  // Chains group to the left: a OR b OR c becomes (a OR b) OR c, so the tree deepens by one level
  // with each further term.
  std::unique_ptr<Condition> Or() {
    auto left = And();
    while (IsKeyword(current_, "OR")) {
      Shift();
      left = Join(Condition::Kind::kOr, std::move(left), And());
    }
    return left;
  }

  // Its operands come from Not, so AND binds tighter than OR: a OR b AND c is read as a OR (b AND
  // c).
  std::unique_ptr<Condition> And() {
    auto left = Not();
    while (IsKeyword(current_, "AND")) {
      Shift();
      left = Join(Condition::Kind::kAnd, std::move(left), Not());
    }
    return left;
  }

  static std::unique_ptr<Condition> Join(Condition::Kind kind, std::unique_ptr<Condition> a,
                                         std::unique_ptr<Condition> b) {
    auto c = std::make_unique<Condition>();
    c->kind = kind;
    c->left = std::move(a);
    c->right = std::move(b);
    return c;
  }

  // NOT covers just the next predicate or bracketed group: NOT a = 1 AND b = 2 negates the first
  // comparison alone.
  std::unique_ptr<Condition> Not() {
    // Nesting is bounded so that no text can exhaust the stack here or in the evaluator.
    constexpr int kMaxDepth = 200;
    // Counts the Not calls now open, and the destructor takes each back on return or throw, so
    // neighbouring groups do not add up. Each NOT and each opening bracket costs one call, as does
    // the predicate itself: 199 nested brackets pass, 200 do not.
    struct Depth {
      int& d;
      explicit Depth(int& depth) : d(++depth) {}
      ~Depth() { --d; }
    } depth(depth_);
    if (depth_ > kMaxDepth) FailAt(current_.position, "слишком глубокая вложенность условий");
    if (IsKeyword(current_, "NOT")) {
      Shift();
      auto c = std::make_unique<Condition>();
      c->kind = Condition::Kind::kNot;
      c->left = Not();
      return c;
    }
    if (current_.kind == Tok::kOpen) {
      Shift();
      auto inner = Or();
      if (current_.kind != Tok::kClose) {
        FailAt(current_.position, "ожидалась \")\", а стоит " + Describe(current_));
      }
      Shift();
      // Brackets leave no node of their own; they show only in the shape of the tree.
      return inner;
    }
    return Predicate();
  }

  std::unique_ptr<Condition> Predicate() {
    constexpr int kMaxPredicates = 1000;  // chains of AND/OR are walked recursively later
    // Counted over the whole statement and never lowered, since a long chain adds tree depth that
    // depth_ does not see. The 1001st predicate fails.
    if (++predicates_ > kMaxPredicates) FailAt(current_.position, "слишком много условий");
    auto c = std::make_unique<Condition>();
    c->a = Value();
    // A copy, because Shift replaces current_ while the checks and the error below still need the
    // token after the first operand.
    const Token op = current_;
    switch (op.kind) {
      case Tok::kEqual:
        c->op = CompareOp::kEqual;
        break;
      case Tok::kNotEqual:
        c->op = CompareOp::kNotEqual;
        break;
      case Tok::kLess:
        c->op = CompareOp::kLess;
        break;
      case Tok::kLessEqual:
        c->op = CompareOp::kLessEqual;
        break;
      case Tok::kGreater:
        c->op = CompareOp::kGreater;
        break;
      case Tok::kGreaterEqual:
        c->op = CompareOp::kGreaterEqual;
        break;
      default:
        if (IsKeyword(op, "IS")) {
          Shift();
          c->kind = Condition::Kind::kIsNull;
          if (IsKeyword(current_, "NOT")) {
            c->negated = true;
            Shift();
          }
          Expect("NULL");
          return c;
        }
        if (IsKeyword(op, "NOT")) {
          c->negated = true;
          Shift();
          if (!IsKeyword(current_, "LIKE")) {
            FailAt(current_.position, "ожидалось LIKE, а стоит " + Describe(current_));
          }
        }
        // Reached with a plain LIKE, or after NOT once LIKE is known to follow.
        if (IsKeyword(current_, "LIKE")) {
          Shift();
          c->kind = Condition::Kind::kLike;
          c->b = Value();
          return c;
        }
        FailAt(op.position,
               "ожидалось сравнение (=, <>, <, <=, >, >=, LIKE, IS NULL), а стоит " + Describe(op));
    }
    // Only the six comparison signs get here, with the sign still current; IS and LIKE have
    // returned above.
    Shift();
    c->kind = Condition::Kind::kCompare;
    c->b = Value();
    return c;
  }

  // The operand starts out as kLiteral, so the text and number cases set only its value.
  Operand Value() {
    Operand o;
    o.position = current_.position;
    switch (current_.kind) {
      case Tok::kParameter:
        o.kind = Operand::Kind::kParameter;
        o.name = current_.text;
        Shift();
        return o;
      case Tok::kText:
        o.literal = current_.text;
        Shift();
        return o;
      case Tok::kNumber: {
        const std::string& t = current_.text;
        std::int64_t whole = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), whole);
        // A whole number must use up all the digits and fit std::int64_t. 5 stays an integer; 1.5
        // stops at the point and 9223372036854775808 is out of range, so both are read again as
        // double.
        if (r.ec == std::errc() && r.ptr == t.data() + t.size()) {
          o.literal = whole;
        } else {
          double d = 0;
          const auto rd = std::from_chars(t.data(), t.data() + t.size(), d);
          if (rd.ec != std::errc()) FailAt(o.position, "число " + t + " не читается");
          o.literal = d;
        }
        Shift();
        return o;
      }
      default:
        o.kind = Operand::Kind::kColumn;
        o.name = Name("ожидались имя столбца, параметр, число или текст");
        return o;
    }
  }

  Lexer lexer_;
  Token current_;
  int depth_ = 0;
  int predicates_ = 0;
};

}  // namespace

SelectStatement ParseSelect(std::string_view text) { return Parser(text).Parse(); }

std::vector<std::string> FindParameterNames(std::string_view text) {
  std::vector<std::string> names;
  Lexer lexer(text);
  try {
    for (Token t = lexer.Next(); t.kind != Tok::kEnd; t = lexer.Next()) {
      if (t.kind != Tok::kParameter) continue;
      bool seen = false;
      // The first spelling wins: :strana followed by :STRANA gives only strana.
      for (const auto& n : names) seen = seen || core::EqualsIgnoreCase(n, t.text);
      if (!seen) names.push_back(t.text);
    }
  } catch (const SyntaxError&) {
    // the rest is not read; opening reports the error
  }
  return names;
}

}  // namespace db
