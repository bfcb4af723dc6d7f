#include "db/connection_string.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace db {
namespace {

TEST(ComposeConnectionString, WritesTheEighteenSettingsInOrder) {
  EXPECT_EQ(ComposeConnectionString("C:\\Kaldora\\codes.mdb", "secret"),
            "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;"
            "Data Source=C:\\Kaldora\\codes.mdb;Mode=Share Deny None;"
            "Extended Properties=\"\";Jet OLEDB:System database=\"\";"
            "Jet OLEDB:Registry Path=\"\";Jet OLEDB:Database Password=\"secret\";"
            "Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=1;"
            "Jet OLEDB:Global Partial Bulk Ops=2;Jet OLEDB:Global Bulk Transactions=1;"
            "Jet OLEDB:New Database Password=\"\";Jet OLEDB:Create System Database=False;"
            "Jet OLEDB:Encrypt Database=False;Jet OLEDB:Don't Copy Locale on Compact=False;"
            "Jet OLEDB:Compact Without Replica Repair=False;Jet OLEDB:SFP=False");
  std::string empty = ComposeConnectionString("", "");
  // An empty path is written bare, but an empty password still gets its pair of quotes.
  EXPECT_NE(empty.find(";Data Source=;Mode="), std::string::npos);
  EXPECT_NE(empty.find(";Jet OLEDB:Database Password=\"\";"), std::string::npos);
  EXPECT_EQ(ParseConnectionString(empty).size(), 18u);
}

TEST(QuoteConnectionValue, QuotesOnlyWhatCouldBeMisread) {
  struct Case {
    std::string value, written;
  } cases[] = {
      {"C:\\db\\codes.mdb", "C:\\db\\codes.mdb"},
      {"C:\\My Documents\\a.mdb", "C:\\My Documents\\a.mdb"},  // inner blanks are kept bare
      {"", ""},
      {"C:\\a;b.mdb", "\"C:\\a;b.mdb\""},
      {" lead", "\" lead\""},
      {"trail ", "\"trail \""},
      {"it's", "\"it's\""},
      {"say \"hi\"", "'say \"hi\"'"},            // double quotes only: single quotes around
      {"both ' and \"", "\"both ' and \"\"\""},  // both: double quotes, inner ones doubled
      {"a=b", "a=b"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteConnectionValue(c.value), c.written) << c.value;
}

TEST(ReadConnectionTarget, HostileValuesRoundTripAndAddNoSetting) {
  // The values try to break out by a bare semicolon, by closing a double or single quote first, by
  // runs of quotes, and by outer blanks that trimming would remove.
  const char* values[] = {
      "",
      "plain",
      "C:\\Папка\\codes.mdb",
      "x;Data Source=C:\\evil.mdb",
      "\";Data Source=C:\\evil.mdb;x=\"",
      "';Data Source=C:\\evil.mdb;x='",
      "\"'\"''\"\"",
      "  padded  ",
      "a\"b",
      "==;==",
      "trailing;",
      "\"",
      "'",
  };
  // Each of the 13 values serves as path and as password, 169 pairs in all, so a quote left open
  // in one could not hide behind a plain value in the other.
  for (const char* path : values) {
    for (const char* password : values) {
      std::string text = ComposeConnectionString(path, password);
      ConnectionTarget target = ReadConnectionTarget(text);
      EXPECT_EQ(target.data_source, path) << text;
      EXPECT_EQ(target.password, password) << text;
      EXPECT_EQ(ParseConnectionString(text).size(), 18u) << text;
    }
  }
}

TEST(ParseConnectionString, ReadsTheRulesOfOthersToo) {
  auto settings = ParseConnectionString(
      " Provider = Microsoft.Jet.OLEDB.4.0 ;;data source= 'C:\\a \"b\".mdb' ;Key==Name=v;Last=x;");
  ASSERT_EQ(settings.size(), 4u);
  EXPECT_EQ(settings[0],
            (std::pair<std::string, std::string>{"Provider", "Microsoft.Jet.OLEDB.4.0"}));
  EXPECT_EQ(settings[1].second, "C:\\a \"b\".mdb");
  EXPECT_EQ(settings[2].first, "Key=Name");
  EXPECT_EQ(ReadConnectionTarget("DATA SOURCE=a.mdb;data source=b.mdb").data_source, "b.mdb");
  EXPECT_EQ(ReadConnectionTarget("Provider=x").data_source, "");
}

TEST(ParseConnectionString, MalformedStringsThrow) {
  for (const char* text :
       {"Data Source", "Provider=x;Data Source", "=value", "Jet OLEDB:Database Password=\"open",
        "Data Source='a'b", "Data Source=a\"b", "Jet OLEDB:Database Password=\"a\"\"\"x"}) {
    EXPECT_THROW(ParseConnectionString(text), ConnectionStringError) << text;
  }
}

}  // namespace
}  // namespace db
