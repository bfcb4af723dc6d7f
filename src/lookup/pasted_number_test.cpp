#include "lookup/pasted_number.h"

#include <gtest/gtest.h>

namespace lookup {
namespace {

constexpr const char* kBelarus =
    "Номер принадлежит другой стране (Беларусь, +375).\nОкно ищет операторов только российских "
    "номеров.";
constexpr const char* kKazakhstan =
    "Номер принадлежит другой стране (Казахстан, +7).\nОкно ищет операторов только российских "
    "номеров.";

// Numbers as people copy them from web pages, e-mail, messengers and business cards: the
// DEF code and number they fill, or the message they get.
TEST(ReadPastedNumber, ReadsTheFormsPeopleCopy) {
  struct Case {
    const char* text;
    const char* def;     // nullptr: no number
    const char* number;  // or the message's beginning, for another country's
  } cases[] = {
      {"+7 (916) 123-45-67", "916", "1234567"},
      {"8-916-1234567", "916", "1234567"},
      {"79161234567", "916", "1234567"},
      {"9161234567", "916", "1234567"},
      {"8 (916) 123 45 67", "916", "1234567"},
      {" +79161234567\r\n", "916", "1234567"},
      {"916.123.45.67", "916", "1234567"},
      {"+7\xC2\xA0"
       "916\xC2\xA0"
       "123-45-67",
       "916", "1234567"},  // no-break spaces
      {"+7\xE2\x80\xAF"
       "916\xE2\x80\xAF"
       "123\xE2\x80\xAF"
       "45\xE2\x80\xAF"
       "67",
       "916", "1234567"},  // narrow ones
      {"8 916 123\xE2\x80\x93"
       "45\xE2\x80\x93"
       "67",
       "916", "1234567"},  // en dashes
      {"8\xE2\x80\x94"
       "916\xE2\x80\x94"
       "123\xE2\x80\x94"
       "45\xE2\x80\x94"
       "67",
       "916", "1234567"},  // em dashes
      {"\t+7\xE2\x80\x89(916)\xE2\x80\x89"
       "123\xE2\x80\x91"
       "45\xE2\x80\x91"
       "67 ",
       "916", "1234567"},  // thin space, no-break hyphen
      {"8/916/123-45-67", "916", "1234567"},
      {"\xEF\xBB\xBF+7\xE2\x80\x8B"
       "9161234567",
       "916", "1234567"},  // a byte order mark, a zero-width space
      {"(916) 123-45-67", "916", "1234567"},
      {"тел. 8 (916) 123-45-67", "916", "1234567"},
      {"т. +7 916 123 45 67", "916", "1234567"},
      {"Тел: +7 916 1234567", "916", "1234567"},
      {"тел.: 8-916-123-45-67", "916", "1234567"},
      {"моб. 89161234567", "916", "1234567"},
      {"Моб. тел.: +7 (916) 123-45-67", "916", "1234567"},
      {"Тел./факс: 8 (495) 123-45-67", "495", "1234567"},
      {"tel 9161234567", "916", "1234567"},
      {"8 916 123-45-67 доб. 123", "916", "1234567"},
      {"+7 (495) 123-45-67, доб. 12", "495", "1234567"},
      {"+7 495 123 45 67 (доб. 4512)", "495", "1234567"},
      {"8 (495) 123-45-67 вн. 12", "495", "1234567"},
      {"916-123-45-67 ext 2", "916", "1234567"},
      {"+7 495 123-45-67 ext. 5", "495", "1234567"},
      {"+7 495 1234567#123", "495", "1234567"},
      {"ТЕЛ. 8 916 123-45-67 ДОБ. 7", "916", "1234567"},
      {"+375 29 123-45-67", nullptr, kBelarus},
      {"+375\xC2\xA0"
       "29\xC2\xA0"
       "1234567",
       nullptr, kBelarus},
      {"00 375 29 123 45 67", nullptr, kBelarus},
      {"8 10 375 29 123-45-67", nullptr, kBelarus},
      {"+380 (67) 123-45-67", nullptr, "Номер принадлежит другой стране (Украина, +380)."},
      {"тел. +998 90 123 45 67", nullptr, "Номер принадлежит другой стране (Узбекистан, +998)."},
      {"+7 701 123 45 67", nullptr, kKazakhstan},
      {"8 (727) 123-45-67", nullptr, kKazakhstan},
      {"+7 (600) 123-45-67", nullptr, kKazakhstan},
      {"+82 10 1234 5678", nullptr, "Номер принадлежит другой стране.\n"},  // one not named
      // Nothing: the field takes the digits as typed.
      {"", nullptr, nullptr},
      {"916", nullptr, nullptr},
      {"123456789", nullptr, nullptr},
      {"912345678901", nullptr, nullptr},
      {"69161234567", nullptr, nullptr},
      {"9+161234567", nullptr, nullptr},
      {"+89161234567", nullptr, nullptr},
      {"+9161234567", nullptr, nullptr},
      {"+7 916 123 45 6", nullptr, nullptr},
      {"Москва 9161234567", nullptr, nullptr},
      {"9161234567 доб", nullptr, nullptr},
      {"916-123-45-67 или 916-765-43-21", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const PastedNumber pasted = ReadPastedNumber(c.text);
    if (c.def != nullptr) {
      ASSERT_EQ(pasted.kind, PastedNumber::Kind::kRussian);
      EXPECT_EQ(pasted.number.def, c.def);
      EXPECT_EQ(pasted.number.number, c.number);
      ASSERT_TRUE(ParseMobileNumber(c.text).has_value());
      EXPECT_EQ(ParseMobileNumber(c.text)->def, c.def);
    } else if (c.number != nullptr) {
      ASSERT_EQ(pasted.kind, PastedNumber::Kind::kForeign);
      EXPECT_EQ(pasted.message.rfind(c.number, 0), 0u) << pasted.message;
      EXPECT_FALSE(ParseMobileNumber(c.text).has_value());
    } else {
      EXPECT_EQ(pasted.kind, PastedNumber::Kind::kNone);
      EXPECT_FALSE(ParseMobileNumber(c.text).has_value());
    }
  }
}

}  // namespace
}  // namespace lookup
