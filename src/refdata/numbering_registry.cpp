/*
 * Reads a numbering registry file into NumberRange records, one line at a time.
 * ReadNumberingRegistry decodes the bytes and feeds the lines to a single RegistryLines, whose
 * first non-blank line may set the separator and the column layout for the rest, so lines must
 * arrive in file order. A data line passes through LayoutOf and RangeOf, either of which may drop
 * it with an issue, then through Doubt, which only warns, and reaches on_range. Bad lines do not
 * stop the reading, but a header lacking a needed column throws ImportError.
 */
#include "refdata/numbering_registry.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "core/case_folding.h"
#include "refdata/import_error.h"
#include "refdata/semicolon_csv.h"

namespace refdata {

namespace {

// Accepts digits only, so a sign, a decimal point or an inner space gives nullopt, as does empty
// text. Twelve digits cannot overflow 64 bits. The result is never negative, which is why callers
// test just the upper bound; leading zeros are fine, "0009999" being 9999.
std::optional<std::int64_t> ParseNumber(std::string_view text) {
  text = Trim(text);
  if (text.empty() || text.size() > 12) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Where each column is: by the header's names, or by position in a file without one.
struct Layout {
  // The largest size_t lies past the end of any line, so FieldAt returns empty text for an absent
  // column without a separate test.
  static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
  // These defaults are the positions in a file without a header; HeaderLayout clears them before
  // filling in its own.
  std::size_t code = 0, first = 1, last = 2, capacity = 3, operator_name = 4, region = 5;
  std::size_t territory = kAbsent, inn = kAbsent;
  std::size_t fields = 0;  // of the header; 0 = no header
};

// The order must match slot[] in HeaderLayout, which is indexed by the enumerator's value; a new
// column goes into both at the same place.
enum class Column { kCode, kFirst, kLast, kCapacity, kOperator, kRegion, kTerritory, kInn };

// The names the regulator's files and their copies give each column, compared without
// spaces and case.
std::optional<Column> ColumnNamed(std::string_view name) {
  // Cyrillic «АВС» and Latin "ABC" look alike but differ in their bytes, so both spellings are
  // listed. Entries must contain no spaces, since the name is compared after its own are removed.
  static const std::pair<const char*, Column> kNames[] = {{"АВС/DEF", Column::kCode},
                                                          {"ABC/DEF", Column::kCode},
                                                          {"АВС", Column::kCode},
                                                          {"ABC", Column::kCode},
                                                          {"DEF", Column::kCode},
                                                          {"code", Column::kCode},
                                                          {"Код", Column::kCode},
                                                          {"От", Column::kFirst},
                                                          {"begin", Column::kFirst},
                                                          {"from", Column::kFirst},
                                                          {"До", Column::kLast},
                                                          {"end", Column::kLast},
                                                          {"to", Column::kLast},
                                                          {"Емкость", Column::kCapacity},
                                                          {"Ёмкость", Column::kCapacity},
                                                          {"capacity", Column::kCapacity},
                                                          {"Оператор", Column::kOperator},
                                                          {"operator", Column::kOperator},
                                                          {"Регион", Column::kRegion},
                                                          {"region", Column::kRegion},
                                                          {"ТерриторияГАР", Column::kTerritory},
                                                          {"Территория", Column::kTerritory},
                                                          {"territory", Column::kTerritory},
                                                          {"ИНН", Column::kInn},
                                                          {"inn", Column::kInn}};
  // Without its spaces and tabs a header's «АВС/ DEF» matches the entry «АВС/DEF».
  std::string compact;
  for (char c : name) {
    if (c != ' ' && c != '\t') compact += c;
  }
  for (const auto& [known, column] : kNames) {
    if (core::EqualsIgnoreCase(compact, known)) return column;
  }
  return std::nullopt;
}

// The layout a header line gives, or nullopt when the line does not name columns (then it
// is data). Throws ImportError for a header without a column the ranges need.
std::optional<Layout> HeaderLayout(const std::vector<std::string>& fields,
                                   const std::function<void(const LineIssue&)>& on_issue,
                                   std::size_t line) {
  Layout layout;
  std::size_t* slot[] = {&layout.code,          &layout.first,  &layout.last,      &layout.capacity,
                         &layout.operator_name, &layout.region, &layout.territory, &layout.inn};
  // Without this reset, a column the header does not name would keep its default position and be
  // read from some other column.
  for (std::size_t*& s : slot) *s = Layout::kAbsent;
  std::string unknown;
  std::size_t named = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string_view name = Trim(fields[i]);
    const auto column = ColumnNamed(name);
    if (column) {
      ++named;
      std::size_t& at = *slot[static_cast<std::size_t>(*column)];
      // When two headings mean the same column, the first one is used.
      if (at == Layout::kAbsent) at = i;
    } else if (!name.empty()) {
      unknown += (unknown.empty() ? "«" : ", «") + std::string(name) + "»";
    }
  }
  // A data line may hold a word such as "DEF" in a value; a header names several columns.
  if (named < 3) return std::nullopt;
  // Capacity, territory and INN are not required: a range can be built without them. The text
  // beside each column serves only the error message.
  static const std::pair<Column, const char*> kNeeded[] = {{Column::kCode, "АВС/ DEF"},
                                                           {Column::kFirst, "От"},
                                                           {Column::kLast, "До"},
                                                           {Column::kOperator, "Оператор"},
                                                           {Column::kRegion, "Регион"}};
  for (const auto& [column, shown] : kNeeded) {
    if (*slot[static_cast<std::size_t>(column)] == Layout::kAbsent) {
      throw ImportError(std::string("в заголовке (строка ") + std::to_string(line) +
                        ") нет столбца «" + shown + "»");
    }
  }
  // Unknown columns cost a single warning for the file, not one per line, and the others are read
  // as usual.
  if (!unknown.empty()) {
    on_issue({line, false, "неизвестные столбцы заголовка не читаются", unknown});
  }
  // Counts every field of the header, the unknown ones included, because LayoutOf compares it with
  // the length of data lines.
  layout.fields = fields.size();
  return layout;
}

// A file without a header: 6 fields, 7 with the INN, 8 with the territory and the INN.
Layout PositionalLayout(std::size_t fields) {
  // With 7 fields the INN is at index 6; with 8 it moves to 7 and the territory takes 6.
  Layout layout;
  if (fields >= 7) layout.inn = fields - 1;
  if (fields == 8) layout.territory = 6;
  return layout;
}

std::string Quoted(std::string_view s) {
  std::string out = "\"";
  out += Trim(s);
  out += '"';
  return out;
}

// The view points into `fields`, so it is good only while that vector is unchanged. An index past
// the end, kAbsent among them, gives empty text.
std::string_view FieldAt(const std::vector<std::string>& fields, std::size_t at) {
  return at < fields.size() ? std::string_view(fields[at]) : std::string_view();
}

// The lines of one file in turn: the first may choose the separator and be the header.
class RegistryLines {
 public:
  RegistryLines(const std::function<void(const NumberRange&)>& on_range,
                const std::function<void(const LineIssue&)>& on_issue)
      : on_range_(on_range), on_issue_(on_issue) {}

  void Read(std::size_t number, std::string_view line);

 private:
  // The `true` marks the line as one that gave no range; Doubt passes false for lines that are
  // kept.
  void Skip(std::size_t number, std::string reason, std::string detail) const {
    on_issue_({number, true, std::move(reason), std::move(detail)});
  }
  // Where the fields of a data line are; nullopt (the line skipped) when they do not fit.
  std::optional<Layout> LayoutOf(std::vector<std::string>& fields, std::size_t number) const;
  // The range a data line gives; nullopt (the line skipped) when its numbers are not one.
  std::optional<NumberRange> RangeOf(const std::vector<std::string>& fields, const Layout& layout,
                                     std::size_t number) const;
  // Warnings on a range that is kept.
  void Doubt(const NumberRange& range, const std::vector<std::string>& fields,
             const Layout& layout) const;

  // Both callbacks are held by reference and must outlive this object, as the parameters of
  // ReadNumberingRegistry do.
  const std::function<void(const NumberRange&)>& on_range_;
  const std::function<void(const LineIssue&)>& on_issue_;
  // A spreadsheet's Unicode text separates by tabs; the registry by ';' (and pads with tabs).
  char separator_ = ';';
  std::optional<Layout> header_;
  bool first_line_ = true;
};

void RegistryLines::Read(std::size_t number, std::string_view line) {
  // Blank lines return before first_line_ is cleared, so a header may follow them.
  if (Trim(line).empty()) return;
  const bool is_first = first_line_;
  first_line_ = false;
  // Both conditions matter: as registry lines may be padded with tabs, a tab alone proves nothing,
  // and a single ';' keeps the default separator.
  if (is_first && line.find(';') == std::string_view::npos &&
      line.find('\t') != std::string_view::npos) {
    separator_ = '\t';
  }
  std::vector<std::string> fields;
  try {
    fields = SplitFields(line, separator_);
  } catch (const MalformedLine& e) {
    Skip(number, "кавычка не закрыта", e.what());
    return;
  }
  // The assignment is intended: a header is stored and the line is done with, whereas a first line
  // that names no columns leaves header_ empty and goes on to be read as data.
  if (is_first && (header_ = HeaderLayout(fields, on_issue_, number))) return;
  // The 2015 files end with the HTML trailer of the page they were saved from.
  if (fields.size() < 6 && Trim(line).starts_with("</")) {
    Skip(number, "HTML-разметка, а не строка реестра", Quoted(line));
    return;
  }
  const std::optional<Layout> layout = LayoutOf(fields, number);
  if (!layout) return;
  const std::optional<NumberRange> range = RangeOf(fields, *layout, number);
  if (!range) return;
  Doubt(*range, fields, *layout);
  on_range_(*range);
}

// Finds which field is which for one line, first cutting surplus empty fields from the caller's
// vector. Without a header, 8 fields and a closing ';' split into 9 and are brought back to 8
// here.
std::optional<Layout> RegistryLines::LayoutOf(std::vector<std::string>& fields,
                                              std::size_t number) const {
  // A trailing separator ends the line with an empty field.
  const std::size_t most = header_ ? std::max<std::size_t>(header_->fields, 8) : 8;
  while (fields.size() > most && Trim(fields.back()).empty()) fields.pop_back();
  // Without a header each line's own field count picks its layout, so lines of 6, 7 and 8 fields
  // may stand in one file.
  if (!header_) {
    if (fields.size() < 6 || fields.size() > 8) {
      Skip(number, "ожидалось 6, 7 или 8 полей через «;»",
           "найдено " + std::to_string(fields.size()));
      return std::nullopt;
    }
    return PositionalLayout(fields.size());
  }
  const std::string found = "найдено " + std::to_string(fields.size()) + ", в заголовке " +
                            std::to_string(header_->fields);
  // `most` is at least 8, so under a header of 6 columns a line of 8 fields is kept and its last
  // two go unread.
  if (fields.size() > most) {
    Skip(number, "больше полей, чем столбцов в заголовке", found);
    return std::nullopt;
  }
  // Columns missing at the end of a short line are empty, as long as the ones the range
  // needs are there.
  const Layout& layout = *header_;
  // Capacity, territory and INN are left out of this test: when the line ends before them, they
  // read as empty.
  for (std::size_t need :
       {layout.code, layout.first, layout.last, layout.operator_name, layout.region}) {
    if (need >= fields.size()) {
      Skip(number, "полей меньше, чем столбцов в заголовке", found);
      return std::nullopt;
    }
  }
  return layout;
}

std::optional<NumberRange> RegistryLines::RangeOf(const std::vector<std::string>& fields,
                                                  const Layout& layout, std::size_t number) const {
  const auto code = ParseNumber(FieldAt(fields, layout.code));
  const auto first = ParseNumber(FieldAt(fields, layout.first));
  const auto last = ParseNumber(FieldAt(fields, layout.last));
  // The null test comes first because dereferencing an empty optional is undefined; the same order
  // is kept for the two ends below.
  if (!code || *code > 999) {
    Skip(number, "код — не число от 0 до 999", Quoted(FieldAt(fields, layout.code)));
    return std::nullopt;
  }
  const std::string numbers =
      Quoted(FieldAt(fields, layout.first)) + " - " + Quoted(FieldAt(fields, layout.last));
  if (!first || !last || *first > 9999999 || *last > 9999999) {
    Skip(number, "диапазон — не два числа не длиннее семи цифр", numbers);
    return std::nullopt;
  }
  // Equal ends are allowed and make a range of one number.
  if (*first > *last) {
    Skip(number, "диапазон начинается после своего конца", numbers);
    return std::nullopt;
  }
  NumberRange range;
  range.line = number;
  // The limits checked above, 999 and 9999999, make these narrowing casts lossless.
  range.code = static_cast<std::int32_t>(*code);
  range.first = static_cast<std::int32_t>(*first);
  range.last = static_cast<std::int32_t>(*last);
  range.operator_name = Trim(FieldAt(fields, layout.operator_name));
  range.region = Trim(FieldAt(fields, layout.region));
  range.territory = Trim(FieldAt(fields, layout.territory));
  range.inn = Trim(FieldAt(fields, layout.inn));
  return range;
}

void RegistryLines::Doubt(const NumberRange& range, const std::vector<std::string>& fields,
                          const Layout& layout) const {
  const std::size_t number = range.line;
  const auto capacity = ParseNumber(FieldAt(fields, layout.capacity));
  // Both ends belong to the range, hence the + 1: 1000000 to 1009999 must state 10000. A layout
  // without the column is not checked, but an empty or non-numeric capacity in one that has it
  // draws the warning.
  if (layout.capacity != Layout::kAbsent &&
      (!capacity || *capacity != std::int64_t{range.last} - range.first + 1)) {
    on_issue_({number, false, "ёмкость не совпадает с диапазоном; диапазон сохранён",
               Quoted(FieldAt(fields, layout.capacity))});
  }
  if (range.operator_name.empty()) {
    on_issue_({number, false, "оператор не указан; записан пустым (null)", ""});
  }
  // A lone "-" counts as no region, and a territory by itself is enough to avoid the warning.
  if ((range.region.empty() || range.region == "-") && range.territory.empty()) {
    on_issue_({number, false, "регион не указан; записан пустым (null)", ""});
  }
}

}  // namespace

void ReadNumberingRegistry(std::string_view file_bytes,
                           const std::function<void(const NumberRange&)>& on_range,
                           const std::function<void(const LineIssue&)>& on_issue,
                           const std::function<void(const DecodedText&)>& on_decoded) {
  std::string converted;
  const DecodedText decoded = DecodeToUtf8(file_bytes, converted);
  if (on_decoded) on_decoded(decoded);
  // One object serves the whole file, since the separator and header found on its first line apply
  // to the lines after it.
  RegistryLines lines(on_range, on_issue);
  ForEachLine(decoded.text,
              [&](std::size_t number, std::string_view line) { lines.Read(number, line); });
}

}  // namespace refdata
