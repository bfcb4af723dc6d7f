#include "jet/header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "jet/errors.h"

namespace jet {
namespace {

// The defaults make a valid Jet 4 page without a password, so a test sets only the fields it is
// about.
struct HeaderFixture {
  std::uint8_t version_byte = 0x01;
  const char* engine = "Standard Jet DB";
  std::uint16_t code_page = 1252;
  std::uint32_t key = 0;
  std::u16string password;
  double date = 44568.6769;
};

// Low byte first: 1252, which is 0x04E4, is stored as E4 04.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Page 0 as Access writes it, masked.
std::vector<std::uint8_t> MakeHeaderPage(const HeaderFixture& fixture) {
  bool jet3 = fixture.version_byte == 0x00;
  std::vector<std::uint8_t> page(jet3 ? 2048 : 4096, 0);
  page[1] = 0x01;
  std::memcpy(&page[4], fixture.engine, std::strlen(fixture.engine) + 1);
  page[0x14] = fixture.version_byte;
  Put16(page, 0x3C, fixture.code_page);
  for (int i = 0; i < 4; ++i) page[0x3E + i] = static_cast<std::uint8_t>(fixture.key >> (8 * i));
  if (jet3) {
    for (std::size_t i = 0; i < fixture.password.size(); ++i)
      page[0x42 + i] = static_cast<std::uint8_t>(fixture.password[i]);
  } else {
    std::memcpy(&page[0x72], &fixture.date, 8);
    auto days = static_cast<std::uint32_t>(static_cast<std::int32_t>(fixture.date));
    for (std::size_t i = 0; i < 40; ++i) {
      std::uint8_t plain = 0;
      if (i / 2 < fixture.password.size())
        plain = static_cast<std::uint8_t>(fixture.password[i / 2] >> (8 * (i % 2)));
      page[0x42 + i] = plain ^ static_cast<std::uint8_t>(days >> (8 * (i % 4)));
    }
  }
  ApplyHeaderMask(jet3 ? Version::kJet3 : Version::kJet4, page.data());
  return page;
}

TEST(HeaderTest, ReadsVersionCodePageKeyAndPassword) {
  HeaderFixture fixture;
  // The ä is one UTF-16 unit in the field but two bytes in the UTF-8 result, so a plain byte copy
  // would not pass.
  fixture.password = u"pässword";
  fixture.key = 0x12345678;
  auto page = MakeHeaderPage(fixture);
  Header h = ReadHeader(page.data(), page.size());
  EXPECT_EQ(h.version, Version::kJet4);
  EXPECT_EQ(h.page_size, 4096u);
  EXPECT_EQ(h.code_page, 1252);
  EXPECT_EQ(h.database_key, 0x12345678u);
  EXPECT_DOUBLE_EQ(h.creation_date, 44568.6769);
  EXPECT_EQ(h.password, "pässword");

  fixture = HeaderFixture{};
  fixture.version_byte = 0x00;
  fixture.code_page = 1251;
  fixture.password = u"abc";
  page = MakeHeaderPage(fixture);
  h = ReadHeader(page.data(), page.size());
  EXPECT_EQ(h.version, Version::kJet3);
  EXPECT_EQ(h.page_size, 2048u);
  EXPECT_EQ(TextCodePage(h), 1251);
  EXPECT_EQ(h.password, "abc");
}

TEST(HeaderTest, NoPasswordIsTheBareDateMask) {
  auto page = MakeHeaderPage(HeaderFixture{});
  EXPECT_EQ(ReadHeader(page.data(), page.size()).password, "");
  // A twenty-character password fills the field with no terminator.
  HeaderFixture fixture;
  // Twenty characters of two bytes fill all 40, so only the field's length can end the reader's
  // scan.
  fixture.password = u"abcdefghijklmnopqrst";
  page = MakeHeaderPage(fixture);
  EXPECT_EQ(ReadHeader(page.data(), page.size()).password, "abcdefghijklmnopqrst");
}

TEST(HeaderTest, RefusesFilesThatAreNotJet3OrJet4) {
  struct Case {
    std::uint8_t version_byte;
    const char* engine;
    const char* message_part;
  } cases[] = {
      {0x02, "Standard ACE DB", "Access 2007"},       {0x05, "Standard ACE DB", "Access 2007"},
      {0x03, "Standard Jet DB", "Access 2007"},       {0x01, "MSISAM Database", "MSISAM"},
      {0x01, "Something else", "not a Jet database"},
  };
  for (const Case& c : cases) {
    HeaderFixture fixture;
    fixture.version_byte = c.version_byte;
    fixture.engine = c.engine;
    auto page = MakeHeaderPage(fixture);
    try {
      ReadHeader(page.data(), page.size());
      ADD_FAILURE() << c.engine << " accepted";
    } catch (const FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
    }
  }
  auto page = MakeHeaderPage(HeaderFixture{});
  EXPECT_THROW(ReadHeader(page.data(), 0x18 + 127), FormatError);
  page[0] = 0x01;
  EXPECT_THROW(ReadHeader(page.data(), page.size()), FormatError);
}

TEST(HeaderTest, AHugeCreationDateDoesNotBreakThePasswordMask) {
  auto page = MakeHeaderPage(HeaderFixture{});
  double huge = 1e300;
  std::vector<std::uint8_t> plain(page);
  // The date lies under the mask, so the page is unmasked, patched and masked again. The password
  // field keeps the old date's bytes; with 0 days the reader sees 18 AE before a zero pair and
  // gets a stray character, hence the test asks only that nothing is thrown.
  ApplyHeaderMask(Version::kJet4, plain.data());
  std::memcpy(&plain[0x72], &huge, 8);
  ApplyHeaderMask(Version::kJet4, plain.data());
  EXPECT_NO_THROW(ReadHeader(plain.data(), plain.size()));
}

}  // namespace
}  // namespace jet
