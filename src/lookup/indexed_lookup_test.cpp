// The operator lookups over a Table2 with its indexes (which they seek through, by code and
// number), with one of them, and over the same rows without any (which they scan) give the
// same rows, in the same order.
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

#pragma GCC diagnostic ignored \
    "-Wmissing-field-initializers"  // designated initializers leave the rest default

namespace lookup {
namespace {

using S = std::string;

const std::vector<std::int64_t> kCodes{495, 812, 900, 901, 916, 999, 0};
const std::vector<std::string> kOperators{"ПАО \"МТС\"",
                                          "ПАО \"Вымпел-Коммуникации\"",
                                          "ООО \"Т2 Мобайл\"",
                                          "МТС",
                                          "ПАО \"МегаФон\"",
                                          "пао мтс",
                                          "ООО «Ёлка-Телеком»",
                                          "ООО «Елка»",
                                          "ЗАО 'Связь'",
                                          "Ёж",
                                          "еж",
                                          "ООО \"Т2-Мобайл\""};
const std::vector<std::string> kRegions{
    "г. Москва", "Московская область", "г. Санкт-Петербург", "Мурманская область", "г. Орёл",
    "г. Орел",   "Орловская обл."};

struct Range {
  jet::Value code, first, last;
};

void WriteTable2(const std::string& path, const std::vector<jet::IndexDef>& indexes,
                 const std::vector<Range>& ranges) {
  jet::DatabaseWriter writer(path);
  writer.BeginTable("Table2", refdata::OperatorTableColumns(), indexes);
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    writer.AddRow({jet::Null{}, S("Центральный"), kOperators[i % kOperators.size()],
                   kRegions[i % kRegions.size()], ranges[i].code, ranges[i].first, ranges[i].last,
                   jet::DateTime{46113.0}});
  }
  writer.Finish();
}

// Random ranges, overlapping, a few with nulls.
std::vector<Range> RandomRanges() {
  std::mt19937 random(17);
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  auto maybe_null = [&](jet::Value v) { return pick(200) == 0 ? jet::Value{jet::Null{}} : v; };
  std::vector<Range> ranges;
  for (int i = 0; i < 6000; ++i) {
    const auto first = static_cast<std::int64_t>(pick(9000000));
    const auto last = first + static_cast<std::int64_t>(pick(1000000));
    ranges.push_back(
        {maybe_null(kCodes[pick(kCodes.size())]), maybe_null(first), maybe_null(last)});
  }
  return ranges;
}

// Table2 with both of its indexes, with each alone, and with none.
const std::vector<std::vector<jet::IndexDef>> kIndexSets{refdata::OperatorTableIndexes(),
                                                         {refdata::OperatorTableIndexes()[0]},
                                                         {refdata::OperatorTableIndexes()[1]},
                                                         {}};

// Every record of the lookup, each field as the grid shows it; or the input error's text.
std::vector<std::string> Lookup(const jet::Database& database, const OperatorCriteria& criteria,
                                bool in_steps) {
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

// The files of `ranges`, one for each of kIndexSets (the last without an index).
std::vector<std::unique_ptr<jet::Database>> WriteAll(const std::string& name,
                                                     const std::vector<Range>& ranges) {
  const auto dir = testing_support::TempTestPath(name);
  std::filesystem::create_directories(dir);
  std::vector<std::unique_ptr<jet::Database>> files;
  for (std::size_t i = 0; i < kIndexSets.size(); ++i) {
    const std::string path = (dir / (std::to_string(i) + ".mdb")).string();
    WriteTable2(path, kIndexSets[i], ranges);
    files.push_back(jet::Database::Open(path));
    EXPECT_EQ(files.back()->OpenTable("Table2")->indexes().size(), kIndexSets[i].size());
  }
  return files;
}

TEST(IndexedLookup, EveryOperatorCaseFindsWhatTheScanFinds) {
  const auto files = WriteAll("indexed-lookup", RandomRanges());
  const jet::Database& without = *files.back();

  std::vector<OperatorCriteria> cases;
  for (const std::string def : {"495", "916", "  0", "999", "123", "", "91 "}) {
    for (const std::string number : {"", "4500000", "0000000", "9999999", "   1234"}) {
      for (const std::string op : {"", "ПАО", "МТС"})
        cases.push_back({.def = def, .number = number, .operator_name = op});
    }
    cases.push_back({.def = def, .region = "г. "});
  }
  for (const std::string op : {"ПАО \"МТС",
                               "пао \"мт",
                               "ПАО \"Вымпел-",
                               "ПАО \"Вымпел-К",
                               "ООО «Ё",
                               "ООО «Е",
                               "ооо «е",
                               "Ё",
                               "ё",
                               "е",
                               "Е",
                               "ЗАО '",
                               "ЗАО 'С",
                               "ООО \"Т2 М",
                               "ООО \"Т2-",
                               "пао",
                               "П",
                               "МТС\"",
                               "-",
                               "\"",
                               " ",
                               "x"}) {
    for (const std::string region : {"", "г. ", "г. Орё", "г. Оре", "ОРЛ", "мурм"}) {
      cases.push_back({.operator_name = op, .region = region});
    }
  }
  for (const std::string region : {"г. Орё", "г. Оре", "ОРЛ", "мурм", "Г.", "г"})
    cases.push_back({.region = region});
  std::size_t found = 0;
  for (const OperatorCriteria& c : cases) {
    SCOPED_TRACE("def \"" + c.def + "\" number \"" + c.number + "\" operator \"" + c.operator_name +
                 "\"");
    for (const bool in_steps : {false, true}) {
      const std::vector<std::string> scanned = Lookup(without, c, in_steps);
      for (std::size_t i = 0; i + 1 < files.size(); ++i) {
        EXPECT_EQ(Lookup(*files[i], c, in_steps), scanned)
            << (in_steps ? "in steps" : "at once") << ", file " << i;
      }
      found += scanned.size();
    }
  }
  EXPECT_GT(found, 1000u);  // the cases find rows at all
}

// A number alone, sought under every code through both indexes: ranges that overlap, that
// nest, of one number, nulls in each column, a code whose ranges all lie above the number,
// the least and the greatest code.
TEST(IndexedLookup, ANumberAloneFindsWhatTheScanFinds) {
  const jet::Value null{jet::Null{}};
  auto v = [](std::int64_t x) { return jet::Value{x}; };
  const std::vector<Range> ranges{{v(900), v(1000000), v(1999999)},
                                  {v(900), v(1500000), v(2500000)},
                                  {v(900), v(1200000), v(1300000)},
                                  {v(900), v(0), v(9999999)},
                                  {v(916), v(5000000), v(5999999)},
                                  {v(916), v(6000000), v(6000000)},
                                  {v(0), v(0), v(99)},
                                  {v(2147483647), v(1000000), v(3000000)},
                                  {v(-2147483648), v(1500000), v(1500000)},
                                  {null, v(1000000), v(2000000)},
                                  {null, null, v(2000000)},
                                  {v(901), null, v(2000000)},
                                  {v(901), v(1000000), null},
                                  {null, v(1500000), null},
                                  {v(999), v(9000000), v(9999999)},
                                  {v(900), v(1999999), v(2000000)}};
  const auto files = WriteAll("number-alone", ranges);
  const jet::Database& without = *files.back();
  std::vector<std::string> numbers{"0000000", "0000099", "0000100", "9999999",
                                   "5999999", "6000000", "6000001"};
  for (const std::int64_t n :
       {999999, 1000000, 1199999, 1200000, 1300000, 1500000, 1999999, 2000000, 2500000, 3000000}) {
    numbers.push_back(std::to_string(n));
  }
  for (const std::string& number : numbers) {
    SCOPED_TRACE(number);
    const std::vector<std::string> scanned = Lookup(without, {.number = number}, false);
    for (std::size_t i = 0; i + 1 < files.size(); ++i)
      EXPECT_EQ(Lookup(*files[i], {.number = number}, false), scanned) << i;
  }
  // The scan's answer, to know what the seek is held to: the ranges holding 1500000 of a
  // known number, null codes among them, in written order.
  EXPECT_EQ(Lookup(without, {.number = "1500000"}, false).size(), 6u);
}

// A damaged index is reported as the damaged file it is, not passed over for a scan; a lookup
// that does not seek still reads the rows.
TEST(IndexedLookup, ADamagedIndexFailsTheLookupsThatSeek) {
  const auto dir = testing_support::TempTestPath("damaged-index");
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "indexed.mdb").string();
  WriteTable2(path, refdata::OperatorTableIndexes(), RandomRanges());
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  for (std::size_t page = 0; page < bytes.size(); page += 4096) {
    if (bytes[page] == 0x04) bytes[page] = 0x01;  // every leaf: no index page any more
  }
  const auto database = jet::Database::Open(jet::MemorySource(bytes));
  for (const OperatorCriteria& seeking :
       {OperatorCriteria{.def = "916"}, OperatorCriteria{.number = "4500000"}}) {
    try {
      Lookup(*database, seeking, false);
      ADD_FAILURE() << "the damaged index was read";
    } catch (const jet::FormatError& e) {
      EXPECT_NE(
          std::string(e.what()).find(
              "The file is damaged or truncated: index \"КодНомер1\" of table \"Table2\", page "),
          std::string::npos)
          << e.what();
    }
  }
  for (const OperatorCriteria& scanning :
       {OperatorCriteria{}, OperatorCriteria{.operator_name = "ПАО"}}) {
    EXPECT_EQ(Lookup(*database, scanning, false),
              Lookup(*jet::Database::Open(path), scanning, false));
  }
}

}  // namespace
}  // namespace lookup
