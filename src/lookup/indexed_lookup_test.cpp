// The operator lookups over a Table2 with its indexes (which they seek through: by code and
// number, or by the start of an operator's or region's name) and over the same rows without
// them (which they scan) give the same rows, in the same order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "db/query.h"
#include "jet/writer.h"
#include "lookup/operator_columns.h"
#include "lookup/operator_search.h"
#include "refdata/reference_database.h"
#include "testing/mdbtools.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"  // designated initializers leave the rest default

namespace lookup {
namespace {

using S = std::string;

const std::vector<std::int64_t> kCodes{495, 812, 900, 901, 916, 999, 0};
const std::vector<std::string> kOperators{"ПАО \"МТС\"", "ПАО \"Вымпел-Коммуникации\"", "ООО \"Т2 Мобайл\"", "МТС",
                                          "ПАО \"МегаФон\"", "пао мтс", "ООО «Ёлка-Телеком»", "ООО «Елка»",
                                          "ЗАО 'Связь'", "Ёж", "еж", "ООО \"Т2-Мобайл\""};
const std::vector<std::string> kRegions{"г. Москва", "Московская область", "г. Санкт-Петербург", "Мурманская область",
                                        "г. Орёл", "г. Орел", "Орловская обл."};

// Random ranges (a few with nulls), the same for both files.
void WriteTable2(const std::string& path, bool indexed) {
  jet::DatabaseWriter writer(path);
  writer.BeginTable("Table2", refdata::OperatorTableColumns(),
                    indexed ? refdata::OperatorTableIndexes() : std::vector<jet::IndexDef>{});
  std::mt19937 random(17);
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  for (int i = 0; i < 6000; ++i) {
    const auto first = static_cast<std::int64_t>(pick(9000000));
    const auto last = first + static_cast<std::int64_t>(pick(1000000));
    const jet::Value code = pick(200) == 0 ? jet::Value{jet::Null{}} : jet::Value{kCodes[pick(kCodes.size())]};
    const jet::Value number = pick(200) == 0 ? jet::Value{jet::Null{}} : jet::Value{first};
    writer.AddRow({jet::Null{}, S("Центральный"), kOperators[pick(kOperators.size())],
                   kRegions[pick(kRegions.size())], code, number, last, jet::DateTime{46113.0}});
  }
  writer.Finish();
}

// Every record of the lookup, each field as the grid shows it; or the input error's text.
std::vector<std::string> Lookup(const jet::Database& database, const OperatorCriteria& criteria, bool in_steps) {
  db::Query query;
  SetUpOperatorQuery(query, IsoDate);
  if (auto error = ComposeOperatorSearch(query, criteria)) return {std::string(error->text)};
  if (in_steps) {
    query.OpenFirst(database, 3);
    while (query.FetchMore(500)) {
    }
  } else {
    query.Open(database);
  }
  std::vector<std::string> records;
  for (std::size_t r = 0; r < query.record_count(); ++r) {
    std::string record;
    for (std::size_t f = 0; f < query.fields().size(); ++f) record += query.DisplayText(r, f) + "|";
    records.push_back(record);
  }
  return records;
}

TEST(IndexedLookup, EveryOperatorCaseFindsWhatTheScanFinds) {
  const auto dir = testing_support::TempTestPath("indexed-lookup");
  std::filesystem::create_directories(dir);
  const std::string indexed = (dir / "indexed.mdb").string();
  const std::string plain = (dir / "plain.mdb").string();
  WriteTable2(indexed, true);
  WriteTable2(plain, false);
  const auto with_index = jet::Database::Open(indexed);
  const auto without = jet::Database::Open(plain);
  ASSERT_EQ(with_index->OpenTable("Table2")->indexes().size(), 3u);

  std::vector<OperatorCriteria> cases;
  for (const std::string def : {"495", "916", "  0", "999", "123", "", "91 "}) {
    for (const std::string number : {"", "4500000", "0000000", "9999999", "   1234"}) {
      for (const std::string op : {"", "ПАО", "МТС"}) cases.push_back({.def = def, .number = number, .operator_name = op});
    }
    cases.push_back({.def = def, .region = "г. "});
  }
  for (const std::string op : {"ПАО \"МТС", "пао \"мт", "ПАО \"Вымпел-", "ПАО \"Вымпел-К", "ООО «Ё", "ООО «Е", "ооо «е",
                               "Ё", "ё", "е", "Е", "ЗАО '", "ЗАО 'С", "ООО \"Т2 М", "ООО \"Т2-", "пао", "П", "МТС\"", "-",
                               "\"", " ", "x"}) {
    for (const std::string region : {"", "г. ", "г. Орё", "г. Оре", "ОРЛ", "мурм"}) {
      cases.push_back({.operator_name = op, .region = region});
    }
  }
  for (const std::string region : {"г. Орё", "г. Оре", "ОРЛ", "мурм", "Г.", "г"}) cases.push_back({.region = region});
  std::size_t found = 0;
  for (const OperatorCriteria& c : cases) {
    SCOPED_TRACE("def \"" + c.def + "\" number \"" + c.number + "\" operator \"" + c.operator_name + "\"");
    for (const bool in_steps : {false, true}) {
      const std::vector<std::string> sought = Lookup(*with_index, c, in_steps);
      EXPECT_EQ(sought, Lookup(*without, c, in_steps)) << (in_steps ? "in steps" : "at once");
      found += sought.size();
    }
  }
  EXPECT_GT(found, 1000u);  // the cases find rows at all
}

// A damaged index is reported as the damaged file it is, not passed over for a scan; a lookup
// that does not seek still reads the rows.
TEST(IndexedLookup, ADamagedIndexFailsTheLookupsThatSeek) {
  const auto dir = testing_support::TempTestPath("damaged-index");
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "indexed.mdb").string();
  WriteTable2(path, true);
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (std::size_t page = 0; page < bytes.size(); page += 4096) {
    if (bytes[page] == 0x04) bytes[page] = 0x01;  // every leaf: no index page any more
  }
  const auto database = jet::Database::Open(jet::MemorySource(bytes));
  try {
    Lookup(*database, {.def = "916"}, false);
    ADD_FAILURE() << "the damaged index was read";
  } catch (const jet::FormatError& e) {
    EXPECT_NE(std::string(e.what()).find("The file is damaged or truncated: index \"КодНомер1\" of table \"Table2\", page "), std::string::npos) << e.what();
  }
  try {
    Lookup(*database, {.operator_name = "ПАО"}, false);
    ADD_FAILURE() << "the damaged index was read";
  } catch (const jet::FormatError& e) {
    EXPECT_NE(std::string(e.what()).find("index \"Оператор\" of table \"Table2\", page "), std::string::npos) << e.what();
  }
  EXPECT_EQ(Lookup(*database, {.number = "4500000"}, false).size(),
            Lookup(*jet::Database::Open(path), {.number = "4500000"}, false).size());
}

}  // namespace
}  // namespace lookup
