// Moscow's borders as of 1 July 2012 (Троицк, Щербинка, Московский and the settlements of
// New Moscow are the city's); the Nenets okrug is Нарьян-Мар and the Заполярный district.
#include "refdata/shared_code_towns.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "refdata/region_names.h"

namespace refdata {

namespace {

// One subject and the places inside it. `subject` is passed to FindSubject when the index is
// built, so it has to be a name that function knows. The list refers to an array that lives as
// long as the table, which is static; a list made in a local object would not outlast it.
struct TownsOfSubject {
  std::string_view subject;
  std::initializer_list<std::string_view> towns;
};

// Towns and districts stand side by side, as a lookup may ask for either. One spelling serves
// where NameKey makes two alike: "Королев" here also answers for "Королёв".
const TownsOfSubject kTowns[] = {
    {"Москва",
     {"Москва", "Зеленоград", "Троицк", "Щербинка", "Московский", "Мосрентген", "Восточный",
      "Внуково", "Коммунарка", "Аэропорт Внуково"}},
    {"Московская область",
     {"Балашиха",
      "Видное",
      "Горки Ленинские",
      "Дедовск",
      "Дзержинский",
      "Долгопрудный",
      "Домодедово",
      "Аэропорт Домодедово",
      "Железнодорожный",
      "Жуковский",
      "Звенигород",
      "Королев",
      "Котельники",
      "Красногорск",
      "Краснознаменск",
      "Кубинка",
      "Лобня",
      "Лыткарино",
      "Люберцы",
      "Мытищи",
      "Одинцово",
      "Развилка",
      "Реутов",
      "Химки",
      "Юбилейный",
      "Быково",
      "Газопровод",
      "Поселок совхоза им. Ленина",
      "Поселок Володарского",
      "Булатниково",
      "Дубровский",
      "Измайлово",
      "Института Садоводства",
      "Ново-Дрожжино",
      "Международный аэропорт «Шереметьево»",
      "Шереметьево",
      "Дмитровский",
      "Истринский",
      "Красногорский",
      "Ленинский",
      "Люберецкий",
      "Мытищинский",
      "Наро-Фоминский",
      "Одинцовский",
      "Подольский",
      "Пушкинский",
      "Раменский",
      "Солнечногорский"}},
    {"Архангельская область", {"Архангельск",    "Белушья Губа",   "Березник",
                               "Вельск",         "Верхняя Тойма",  "Ильинско-Подомское",
                               "Каргополь",      "Карпогоры",      "Катунино",
                               "Коноша",         "Коряжма",        "Котлас",
                               "Красноборск",    "Лешуконское",    "Лойга",
                               "Мезень",         "Мирный",         "Новодвинск",
                               "Няндома",        "Октябрьский",    "Онега",
                               "Плесецк",        "Северодвинск",   "Соловецкий",
                               "Холмогоры",      "Шенкурск",       "Яренск",
                               "Вельский",       "Верхнетоемский", "Вилегодский",
                               "Виноградовский", "Каргопольский",  "Коношский",
                               "Котласский",     "Красноборский",  "Ленский",
                               "Лешуконский",    "Мезенский",      "Няндомский",
                               "Онежский",       "Пинежский",      "Плесецкий",
                               "Приморский",     "Устьянский",     "Холмогорский",
                               "Шенкурский"}},
    {"Ненецкий автономный округ", {"Нарьян-Мар", "Заполярный", "Искателей", "Амдерма"}},
};

// Name key -> the subjects that have a place of that name.
const std::map<std::u32string, std::vector<const Subject*>>& TownIndex() {
  // Built on the first call, which C++ makes safe for concurrent callers, and never deleted, so
  // the reference stays valid until the process ends.
  static const auto* index = [] {
    auto* m = new std::map<std::u32string, std::vector<const Subject*>>;
    for (const TownsOfSubject& list : kTowns) {
      const Subject* subject = FindSubject(list.subject);
      // A name listed under two subjects collects both pointers, in the order of the table; the
      // first use of a key creates its empty vector.
      for (std::string_view town : list.towns) (*m)[NameKey(town)].push_back(subject);
    }
    return m;
  }();
  return *index;
}

}  // namespace

// Finds the subjects listed for the name and returns the first that is also a candidate. With the
// candidates Москва and Московская область, "Химки" gives the oblast. A name known only under
// other subjects gives nullptr, like an unknown one: "Октябрьский" is listed here for
// Архангельская область, so it gives nothing for those two candidates.
const Subject* SubjectOfSharedCodeTown(std::string_view place,
                                       std::span<const Subject* const> candidates) {
  const auto& index = TownIndex();
  const auto it = index.find(NameKey(place));
  if (it == index.end()) return nullptr;
  for (const Subject* s : it->second) {
    // Subjects are compared by address, not by name, so the candidates must point to the same
    // objects that FindSubject returns; a copy of a Subject would never match.
    if (std::find(candidates.begin(), candidates.end(), s) != candidates.end()) return s;
  }
  return nullptr;
}

}  // namespace refdata
