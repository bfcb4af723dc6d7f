/*
 * Builds the city search window and runs its search. Enter in a search field reaches SearchCities
 * through on_field_key_up; it gathers the four texts into one set of criteria and has the query
 * composed from them inside ShowSearch.
 */
#include "ui/Gorod_win.h"

#include "lookup/city_search.h"
#include "ui/win/controls_win.h"
#include "win/text_win.h"

TForm2::TForm2(db::Connection& connection) : LookupForm(L"TForm2", L"Коды городов", connection) {
  // Creation order is the tab order: the grid, then Edit3, Edit1, Edit4, Edit2.
  lookup::SetUpCityQuery(ADOQuery1);
  CreateGrid();
  // Focus goes down the left column, then down the right one.
  Edit3 = CreateSearchEdit(64, 8, 185, 21);
  Edit1 = CreateSearchEdit(64, 40, 185, 21);
  Edit4 = CreateSearchEdit(344, 8, 185, 21);
  Edit2 = CreateSearchEdit(344, 40, 185, 21);
  on_field_key_up = [this](WPARAM key) { Edit1KeyUp(key); };

  Label4 = CreateLabel(L"Страна", 8, 8, 48, 16);
  Label3 = CreateLabel(L"Код страны", 264, 8, 74, 16);
  Label2 = CreateLabel(L"Город", 8, 40, 39, 16);
  Label1 = CreateLabel(L"Код города", 264, 40, 73, 16);

  AddHint(Edit1, L"Введите название города");
  AddHint(Edit2, L"Введите код города");
}

void TForm2::SearchCities() {
  lookup::CityCriteria criteria;
  criteria.country = win::FromWide(ui::WindowText(Edit3));
  criteria.city = win::FromWide(ui::WindowText(Edit1));
  criteria.city_code = win::FromWide(ui::WindowText(Edit2));
  criteria.country_code = win::FromWide(ui::WindowText(Edit4));
  // Returns true in every case: no input is refused here, so even four empty fields go on to the
  // search.
  ShowSearch([&] {
    lookup::ComposeCitySearch(ADOQuery1, criteria);
    return true;
  });
}

void TForm2::Edit1KeyUp(WPARAM key) {
  if (key == VK_RETURN) SearchCities();
}
