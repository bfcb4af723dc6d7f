/*
 * Checks the choice of one name per operator and the key behind it. The first test counts
 * spellings under four INNs before asking for any name, then looks up ranges with a known, an
 * unknown and no INN; the second compares keys directly.
 */
#include "refdata/operator_spellings.h"

#include <gtest/gtest.h>

namespace refdata {
namespace {

// Sets the only two fields that Count and NameOf read.
NumberRange Range(const char* operator_name, const char* inn) {
  NumberRange r;
  r.operator_name = operator_name;
  r.inn = inn;
  return r;
}

TEST(OperatorSpellings, OneNamePerInnAndTheRangesWithoutOneJoinIt) {
  OperatorSpellings spellings;
  // def-9xx-2026-04.csv (older) and def-9xx-2026-08.csv (newer): the newer file's most
  // frequent spelling wins, whatever the older one's counts
  for (int i = 0; i < 650; ++i) spellings.Count(Range("ООО \"Т2 Мобайл\"", "7743895280"), 1);
  for (int i = 0; i < 445; ++i) spellings.Count(Range("ООО \"Т2 МОБАЙЛ\"", "7743895280"), 1);
  for (int i = 0; i < 25; ++i) spellings.Count(Range("ООО \"Т2 Мобайл\"", "7743895280"), 2);
  for (int i = 0; i < 1115; ++i) spellings.Count(Range("ООО \"Т2 МОБАЙЛ\"", "7743895280"), 2);
  // Both spellings come from the same file, so frequency alone decides, 611 against 319.
  for (int i = 0; i < 611; ++i) spellings.Count(Range("ПАО \"МТС\"", "7740000076"), 2);
  for (int i = 0; i < 319; ++i) {
    spellings.Count(Range("ПАО \"Мобильные ТелеСистемы\"", "7740000076"), 2);
  }
  // two companies of one name but different legal forms: no range without an INN joins either
  spellings.Count(Range("ООО \"Связь\"", "1111111111"), 2);
  spellings.Count(Range("АО \"Связь\"", "2222222222"), 2);

  struct Case {
    const char* text;
    const char* inn;
    const char* stored;
  };
  // The third row's text matches a known company, but its INN was never counted, so it stays as
  // written. "ЗАО "Связь"" has a key that two names claim, and "ООО" has an empty key; both fall
  // back to their own text.
  const Case cases[] = {
      {"ООО \"Т2 Мобайл\"", "7743895280", "ООО \"Т2 МОБАЙЛ\""},
      {"ПАО \"Мобильные ТелеСистемы\"", "7740000076", "ПАО \"МТС\""},
      {"ПАО \"Мобильные ТелеСистемы\"", "7740000099", "ПАО \"Мобильные ТелеСистемы\""},
      // registry-2015-10, no INN
      {"ОАО \"Мобильные ТелеСистемы\"", "", "ПАО \"МТС\""},
      {"Публичное акционерное общество «МТС»", "", "ПАО \"МТС\""},
      {"ООО \"Т2 Мобайл\"", "", "ООО \"Т2 МОБАЙЛ\""},
      {"ООО \"Т2 Мобайл Плюс\"", "", "ООО \"Т2 Мобайл Плюс\""},
      {"ЗАО \"Связь\"", "", "ЗАО \"Связь\""},
      {"ООО", "", "ООО"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(spellings.NameOf(Range(c.text, c.inn)), c.stored) << c.text << " " << c.inn;
  }
}

TEST(OperatorSpellings, TheKeyLeavesOutCaseQuotesAndTheLegalForm) {
  for (const char* name : {"ОАО \"МТС\"", "ПАО «МТС»", "Публичное акционерное общество \"МТС\"",
                           "пао мтс", "Открытое акционерное общество МТС"}) {
    EXPECT_EQ(OperatorKey(name), U"мтс") << name;
  }
  EXPECT_EQ(OperatorKey("ООО \"Т2 Мобайл\""), U"т2 мобайл");
  EXPECT_EQ(OperatorKey("ЗАО \"Ёлка-Телеком\""), U"елка-телеком");
  // A hyphen does not separate words, so the keys are "к телеком" and "к-телеком".
  EXPECT_NE(OperatorKey("ООО \"К Телеком\""), OperatorKey("ООО \"К-ТЕЛЕКОМ\""));
}

}  // namespace
}  // namespace refdata
