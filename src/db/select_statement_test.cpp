/*
 * Checks the parser and the parameter scan through their public functions: the trees built from
 * well-formed texts, the place and wording of errors, the limits on nesting and length, and the
 * names found in texts that are incomplete.
 */
#include "db/select_statement.h"

#include <gtest/gtest.h>

#include "db/query_error.h"

namespace db {
namespace {

TEST(SelectStatementTest, ParsesTheLookupShapes) {
  const SelectStatement s = ParseSelect(
      "SELECT *\nFROM Table2\nWHERE (Округ LIKE :okryg)\nAND (Код=:def)\nAND (Номер1<=:nom1)");
  EXPECT_TRUE(s.all_columns);
  EXPECT_EQ(s.table, "Table2");
  ASSERT_NE(s.where, nullptr);
  EXPECT_EQ(s.where->kind, Condition::Kind::kAnd);

  const SelectStatement list =
      ParseSelect("select [Код], Регион from [Table2] where not (a is not null or b <> 'x''y')");
  ASSERT_EQ(list.columns.size(), 2u);
  EXPECT_EQ(list.columns[0].name, "Код");
  EXPECT_EQ(list.where->kind, Condition::Kind::kNot);
  // A NOT node keeps its operand in left; the brackets around the OR add no node between them.
  const Condition& inner = *list.where->left;
  EXPECT_EQ(inner.kind, Condition::Kind::kOr);
  EXPECT_TRUE(inner.left->negated);
  EXPECT_EQ(std::get<std::string>(inner.right->b.literal), "x'y");
}

TEST(SelectStatementTest, ErrorsNameThePositionAndWhatWasExpected) {
  struct Case {
    const char* text;
    const char* expected_in_message;
  };
  // Positions count characters, not bytes: the text after Город starts at 29, where a byte count
  // would give 34.
  const Case cases[] = {
      {"SELECT * Table1", "строка 1, позиция 10): ожидалось FROM"},
      {"SELECT *\nFROM Table1\nWHERE (Город LIKE :g", "строка 3, позиция 21): ожидалась \")\""},
      {"SELECT *\nFROM\n", "строка 3, позиция 1): ожидалось имя таблицы"},
      {"SELECT * FROM t WHERE a LIKE", "ожидались имя столбца, параметр, число или текст"},
      {"SELECT * FROM t WHERE Город 'x'", "позиция 29): ожидалось сравнение"},
      {"SELECT * FROM t WHERE a = 'open", "текст в кавычках не закрыт"},
      {"SELECT * FROM t WHERE a = : x", "ожидалось имя параметра"},
      {"SELECT * FROM t x", "ожидались WHERE или конец запроса"},
  };
  // Each "NOT (" opens two levels, so the depth limit must stop the parser long before the 100000
  // repeats are read.
  std::string deep = "SELECT * FROM t WHERE ";
  for (int i = 0; i < 100000; ++i) deep += "NOT (";
  try {
    ParseSelect(deep);
    ADD_FAILURE();
  } catch (const SyntaxError& e) {
    EXPECT_NE(std::string(e.what()).find("вложенность"), std::string::npos) << e.what();
  }
  // A flat chain never nests, so here it is the limit on the number of predicates that throws.
  std::string chain = "SELECT * FROM t WHERE a = 1";
  for (int i = 0; i < 100000; ++i) chain += " AND a = 1";
  EXPECT_THROW(ParseSelect(chain), SyntaxError);
  for (const Case& c : cases) {
    try {
      ParseSelect(c.text);
      ADD_FAILURE() << c.text;
    } catch (const SyntaxError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected_in_message), std::string::npos)
          << c.text << "\n"
          << e.what();
    }
  }
}

TEST(SelectStatementTest, ParameterNamesInOrderOnceEachSkippingQuotes) {
  EXPECT_EQ(
      FindParameterNames("WHERE a LIKE :strana AND b = ':not' AND [:no] = :Gorod OR c = :STRANA"),
      (std::vector<std::string>{"strana", "Gorod"}));
  // The unclosed text ends the scan; the name found before it is kept, and :second, being inside
  // the quotes, is not reported.
  EXPECT_EQ(FindParameterNames("WHERE a = :first AND b = 'unclosed :second"),
            (std::vector<std::string>{"first"}));
}

}  // namespace
}  // namespace db
