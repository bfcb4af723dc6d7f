// The city codes lookup: one query over Table1 matching four prefixes at once.
#pragma once

#include <string>

#include "db/query.h"

namespace lookup {

// What the user typed in the four fields (UTF-8, any length, may be empty).
struct CityCriteria {
  std::string country;       // Страна
  std::string country_code;  // Код_страны
  std::string city;          // Город
  std::string city_code;     // Код_города
};

// Gives the query the Table1 field objects (Key hidden; Страна, Город, Код страны,
// Код города shown). Call once when the window is made.
void SetUpCityQuery(db::Query& query);

// Closes the query, writes the six-line text and binds its parameters (see SearchCities),
// without opening it.
void ComposeCitySearch(db::Query& query, const CityCriteria& criteria);

// Closes the query, writes the six-line text over Table1, binds strana, gorod, kod_s and kod_l
// to the four texts each followed by "%" (so "%" and "_" typed by the user keep their pattern
// meaning) and opens it. An empty field matches every non-null value; rows with a null in any
// of the four columns are never listed. Opening errors propagate (db::QueryError, jet::Error).
inline void SearchCities(db::Query& query, const CityCriteria& criteria) {
  ComposeCitySearch(query, criteria);
  query.Open();
}

}  // namespace lookup
