// The parsed form of a query text, and its parser.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "jet/value.h"

namespace db {

// Where something stands in the text: 1-based line and character.
struct TextPosition {
  int line = 1;
  int column = 1;
};

struct Operand {
  enum class Kind { kColumn, kParameter, kLiteral };
  Kind kind = Kind::kLiteral;
  std::string name;    // kColumn, kParameter (without the colon)
  jet::Value literal;  // kLiteral: std::int64_t, double or std::string
  TextPosition position;
};

enum class CompareOp { kEqual, kNotEqual, kLess, kLessEqual, kGreater, kGreaterEqual };

struct Condition {
  enum class Kind { kAnd, kOr, kNot, kCompare, kLike, kIsNull };
  Kind kind = Kind::kCompare;
  std::unique_ptr<Condition> left, right;  // kAnd, kOr; kNot uses left
  CompareOp op = CompareOp::kEqual;        // kCompare
  bool negated = false;                    // NOT LIKE, IS NOT NULL
  Operand a, b;                            // kCompare, kLike: a op b; kIsNull: a
};

struct SelectStatement {
  bool all_columns = false;
  std::vector<Operand> columns;  // kColumn operands, unless all_columns
  std::string table;
  TextPosition table_position;
  std::unique_ptr<Condition> where;  // null: every row
};

// Parses `text` (lines joined by "\n"). Throws SyntaxError naming the position and what was
// expected there.
SelectStatement ParseSelect(std::string_view text);

// The names of the :name placeholders, in order of first appearance, each once (names compare
// without regard to case). Quoted texts and bracketed names are skipped; text that does not
// lex is read as far as it goes.
std::vector<std::string> FindParameterNames(std::string_view text);

}  // namespace db
