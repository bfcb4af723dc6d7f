/*
 * Runs the renaming over one list that mixes shared names, unique names and a region's own row,
 * then compares the cities by position, as the renaming works in place and keeps the order.
 */
#include "refdata/shared_city_names.h"

#include <gtest/gtest.h>

namespace refdata {
namespace {

PlaceCode City(const char* region, const char* city, const char* code) {
  return PlaceCode{0, "Россия", city, std::string("7"), std::string(code), region};
}

// Lines of ru-city-codes.csv.
TEST(SharedCityNames, ANameOfCitiesOfSeveralSubjectsCarriesItsSubject) {
  // The third Октябрьский is filed under two subjects, and the town table settles it as
  // Архангельская область. The first Королёв is likewise settled as Московская область, the
  // subject of the second, so the name counts one subject and stays bare. Абхазия is no subject of
  // the list, so its text is used as written.
  std::vector<PlaceCode> places = {
      City("Республика Башкортостан", "Октябрьский", "34767"),
      City("Пермский край", "Октябрьский", "34266"),
      City("Архангельская область,Ненецкий автономный округ", "Октябрьский", "81855"),
      City("Мурманская область", "Кировск", "81531"),
      City("Ленинградская область", "Кировск", "81362"),
      City("Москва и ближнее Подмосковье", "Королёв", "495"),
      City("Московская область", "Королев", "496"),
      City("Москва и ближнее Подмосковье", "Видное", "495"),
      City("Лесопарковый защитный пояс Москвы", "Видное", "498"),
      City("Свердловская область", "Екатеринбург", "343"),
      City("Абхазия", "Гагра", "840"),
      City("Краснодарский край", "Гагра", "861"),
      City("Бурятия", "", "301"),
  };
  places.back().city = "Бурятия";  // a region's own row takes the region's name
  TellSharedCityNamesApart(places);
  const char* expected[] = {
      "Октябрьский (Республика Башкортостан)",
      "Октябрьский (Пермский край)",
      "Октябрьский (Архангельская область)",
      "Кировск (Мурманская область)",
      "Кировск (Ленинградская область)",
      "Королёв",  // both in the Московская область, written with and without ё
      "Королев",
      "Видное",
      "Видное",
      "Екатеринбург",
      "Гагра (Абхазия)",
      "Гагра (Краснодарский край)",
      "Бурятия",
  };
  // Stops the test on a wrong size, as the loop below indexes `expected` by the size of `places`.
  ASSERT_EQ(places.size(), std::size(expected));
  for (std::size_t i = 0; i < places.size(); ++i) EXPECT_EQ(places[i].city, expected[i]) << i;
}

}  // namespace
}  // namespace refdata
