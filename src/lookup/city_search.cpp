/*
 * Prepares a caller's query in two stages: its field objects once, then before each search a new
 * text with four bound prefix patterns.
 */
#include "lookup/city_search.h"

#include "db/reference_schema.h"

namespace lookup {

void SetUpCityQuery(db::Query& query) { query.SetFields(db::CityCodeFields()); }

void ComposeCitySearch(db::Query& query, const CityCriteria& criteria) {
  // Closed first, so one query object can serve search after search.
  query.Close();
  query.SetText({
      "SELECT *",
      "FROM Table1",
      "WHERE (Страна LIKE :strana)",
      "AND (Город LIKE :gorod)",
      "AND (Код_города LIKE :kod_s)",
      "AND (Код_страны LIKE :kod_l)",
  });
  query.SetParameter("strana", criteria.country + "%");
  query.SetParameter("gorod", criteria.city + "%");
  query.SetParameter("kod_s", criteria.city_code + "%");
  query.SetParameter("kod_l", criteria.country_code + "%");
}

}  // namespace lookup
