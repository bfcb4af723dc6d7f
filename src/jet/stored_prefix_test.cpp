#include "jet/stored_prefix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/case_folding.h"
#include "core/utf8.h"
#include "jet/database.h"
#include "testing/written_database.h"

namespace jet {
namespace {

// `text` (search-folded) as the prefix a LIKE 'text%' looks for.
StoredPrefix PrefixOf(std::string_view text) {
  std::vector<std::array<char32_t, 4>> characters;
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = core::NextUtf8(text, at);
    const core::CaseVariants others = core::OtherSearchFormsOf(c);
    std::array<char32_t, 4> forms;
    forms.fill(c);
    for (std::size_t k = 0; k < others.count; ++k) forms[k + 1] = others.code_points[k];
    characters.push_back(forms);
  }
  return StoredPrefix(std::move(characters));
}

// A cursor made with prefixes passes over exactly the rows whose stored text cannot begin
// with one, whatever form the writer stored it in (one byte a character for Latin text of
// three or more, two bytes otherwise); a row it cannot tell of (a null, a text beginning
// with a surrogate pair) it gives; it returns to every row of the table.
TEST(StoredPrefixTest, ACursorWithPrefixesPassesOverTheRowsTheyRuleOut) {
  const std::vector<Value> names = {"abc", "ABcd",         "ab",   "a", "Ёлка", "елка",
                                    "ЕЛЬ", "\U0001D538bc", Null{}, "",  "xab"};
  testing_support::WrittenTable t{"T",
                                  {{"Id", ColumnType::kLongInteger},
                                   {"Name", ColumnType::kText, 20},
                                   {"Code", ColumnType::kText, 20}},
                                  {},
                                  {}};
  for (std::size_t i = 0; i < names.size(); ++i) {
    t.rows.push_back({static_cast<std::int64_t>(i), names[i],
                      i % 2 ? Value("к" + std::to_string(i)) : Value("z")});
  }
  auto db = testing_support::WriteDatabase({t});
  auto table = db->OpenTable("T");
  const auto ids = [&](std::vector<ColumnPrefix> prefixes) {
    std::vector<std::int64_t> out;
    for (auto rows = table->Rows(std::move(prefixes)); rows->Next();)
      out.push_back(std::get<std::int64_t>(rows->Get(0)));
    return out;
  };
  const std::vector<std::int64_t> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const struct {
    std::vector<std::pair<std::size_t, const char*>> prefixes;
    std::vector<std::int64_t> ids;
  } cases[] = {
      {{}, all},
      {{{1, "ab"}}, {0, 1, 2, 7, 8}},
      {{{1, "abc"}}, {0, 1, 7, 8}},
      {{{1, "abcde"}}, {7, 8}},
      {{{1, "ел"}}, {4, 5, 6, 7, 8}},  // ё is е to a search
      {{{1, "елк"}}, {4, 5, 7, 8}},
      {{{1, "ab"}, {2, "к"}}, {1, 7}},
      {{{2, "z"}, {1, "ел"}}, {4, 6, 8}},
      {{{0, "1"}}, all},  // a column of another type is the caller's to test
  };
  for (const auto& c : cases) {
    std::vector<ColumnPrefix> prefixes;
    std::string shown;
    for (const auto& [column, text] : c.prefixes) {
      prefixes.push_back({column, PrefixOf(text)});
      shown += std::to_string(column) + ":" + text + " ";
    }
    EXPECT_EQ(ids(std::move(prefixes)), c.ids) << shown;
  }

  std::vector<std::uint64_t> positions;
  for (auto rows = table->Rows(); rows->Next();) positions.push_back(rows->Position());
  std::vector<ColumnPrefix> none_match;
  none_match.push_back({1, PrefixOf("q")});
  auto rows = table->Rows(std::move(none_match));
  for (std::size_t r = positions.size(); r-- > 0;) {
    rows->Seek(positions[r]);
    EXPECT_EQ(rows->Get(0), Value(static_cast<std::int64_t>(r)));
  }
  std::vector<ColumnPrefix> beyond;
  beyond.push_back({3, PrefixOf("a")});
  EXPECT_THROW(table->Rows(std::move(beyond)), std::out_of_range);
}

// A cursor whose prefix no row has still gives a row for every few it reads, so that a caller
// that counts the rows it is given counts the work done.
TEST(StoredPrefixTest, ACursorPassesOverFewRowsInARow) {
  testing_support::WrittenTable t{
      "T", {{"Id", ColumnType::kLongInteger}, {"Name", ColumnType::kText, 20}}, {}, {}};
  for (std::int64_t i = 0; i < 1000; ++i) t.rows.push_back({i, i % 100 == 7 ? "абв" : "где"});
  auto db = testing_support::WriteDatabase({t});
  auto table = db->OpenTable("T");
  std::vector<ColumnPrefix> prefixes;
  prefixes.push_back({1, PrefixOf("аб")});
  std::vector<std::int64_t> given;
  for (auto rows = table->Rows(std::move(prefixes)); rows->Next();) {
    given.push_back(std::get<std::int64_t>(rows->Get(0)));
    EXPECT_LE(given.back() - (given.size() > 1 ? given[given.size() - 2] : -1), 16) << given.back();
  }
  for (std::int64_t i = 7; i < 1000; i += 100)
    EXPECT_NE(std::find(given.begin(), given.end(), i), given.end()) << i;
  EXPECT_LT(given.size(), 100u);
}

}  // namespace
}  // namespace jet
