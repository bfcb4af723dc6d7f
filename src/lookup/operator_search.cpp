#include "lookup/operator_search.h"

#include "db/reference_schema.h"
#include "lookup/operator_columns.h"

namespace lookup {
namespace {

bool Blank(std::string_view value) {
  return value.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

OperatorCase ChooseOperatorCase(std::string_view def, std::string_view number) {
  const bool has_def = !Blank(def);
  const bool has_number = !Blank(number);
  if (has_def && has_number) return OperatorCase::kDefAndNumber;
  if (has_def) return OperatorCase::kDefOnly;
  if (has_number) return OperatorCase::kNumberOnly;
  return OperatorCase::kNamesOnly;
}

std::optional<std::int64_t> ConvertMaskedNumber(std::string_view value) {
  std::size_t i = 0;
  while (i < value.size() && value[i] == ' ') ++i;
  // Checked before the loop, so the multiplication by ten cannot overflow. For "    567", i is 4
  // and three digits are left.
  if (i == value.size() || value.size() - i > 18) return std::nullopt;  // 18 digits fit int64
  std::int64_t number = 0;
  for (; i < value.size(); ++i) {
    if (value[i] < '0' || value[i] > '9') return std::nullopt;
    number = number * 10 + (value[i] - '0');
  }
  return number;
}

void SetUpOperatorQuery(db::Query& query, DateFormatter format_date) {
  query.SetFields(db::OperatorCodeFields());
  // Found once here rather than by name on every row: the fields are the ones just set.
  const auto field = [&](std::string_view name) {
    return static_cast<std::size_t>(query.FindField(name));
  };
  query.set_calc_fields_handler([format_date = std::move(format_date), first = field("Номер1"),
                                 last = field("Номер2"), date = field("Дата"),
                                 numbers = field("Numer"),
                                 entered = field("Data")](db::CalcRecord& record) {
    AppendNumberRange(record.Text(numbers), record.Get(first), record.Get(last));
    record.Text(entered) = FormatEntryDate(record.Get(date), format_date);
  });
}

std::optional<InputError> ComposeOperatorSearch(db::Query& query,
                                                const OperatorCriteria& criteria) {
  query.Close();
  query.ClearText();

  const OperatorCase which = ChooseOperatorCase(criteria.def, criteria.number);
  const bool with_def = which == OperatorCase::kDefAndNumber || which == OperatorCase::kDefOnly;
  const bool with_number =
      which == OperatorCase::kDefAndNumber || which == OperatorCase::kNumberOnly;
  std::int64_t def = 0;
  std::int64_t number = 0;
  if (with_def) {
    const auto converted = ConvertMaskedNumber(criteria.def);
    if (!converted) return InputError{kBadDefText};
    def = *converted;
  }
  if (with_number) {
    const auto converted = ConvertMaskedNumber(criteria.number);
    if (!converted) return InputError{kBadNumberText};
    number = *converted;
  }

  std::vector<std::string> lines = {
      "SELECT *",
      "FROM Table2",
      "WHERE (Округ LIKE :okryg)",
      "AND (Регион LIKE :region)",
      "AND (Оператор LIKE :operator)",
  };
  if (with_def) lines.push_back("AND (Код=:def)");
  if (with_number) {
    lines.push_back("AND (Номер1<=:nom1)");
    lines.push_back("AND (Номер2>=:nom2)");
  }
  query.SetText(lines);
  if (with_number) {
    query.SetParameter("nom1", number);
    query.SetParameter("nom2", number);
  }
  if (with_def) query.SetParameter("def", def);
  query.SetParameter("operator", criteria.operator_name + "%");
  query.SetParameter("region", criteria.region + "%");
  query.SetParameter("okryg", std::string("%"));
  return std::nullopt;
}

}  // namespace lookup
