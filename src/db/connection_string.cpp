#include "db/connection_string.h"

namespace db {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Folds A to Z only; other UTF-8 bytes must be equal, which is enough for the ASCII setting names
// compared here.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

// Only the enclosing kind of quote is doubled: a"b becomes "a""b" in double quotes but 'a"b' in
// single ones.
std::string Enclose(std::string_view value, char quote) {
  std::string out(1, quote);
  for (char c : value) {
    if (c == quote) out += quote;
    out += c;
  }
  out += quote;
  return out;
}

}  // namespace

std::string QuoteConnectionValue(std::string_view value) {
  // Bare, a semicolon would end the value early, a quote would be refused by the parser, and outer
  // blanks would be trimmed away.
  bool needs_quotes = value.find_first_of(";\"'") != std::string_view::npos ||
                      (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back())));
  if (!needs_quotes) return std::string(value);
  bool has_double = value.find('"') != std::string_view::npos;
  bool has_single = value.find('\'') != std::string_view::npos;
  return Enclose(value, has_double && !has_single ? '\'' : '"');
}

std::string DoubleQuoteConnectionValue(std::string_view value) { return Enclose(value, '"'); }

std::string ComposeConnectionString(std::string_view path, std::string_view password) {
  std::string s;
  s += "Provider=Microsoft.Jet.OLEDB.4.0;";
  s += "User ID=Admin;";
  s += "Data Source=" + QuoteConnectionValue(path) + ";";
  s += "Mode=Share Deny None;";
  s += "Extended Properties=\"\";";
  s += "Jet OLEDB:System database=\"\";";
  s += "Jet OLEDB:Registry Path=\"\";";
  s += "Jet OLEDB:Database Password=" + DoubleQuoteConnectionValue(password) + ";";
  s += "Jet OLEDB:Engine Type=5;";
  s += "Jet OLEDB:Database Locking Mode=1;";
  s += "Jet OLEDB:Global Partial Bulk Ops=2;";
  s += "Jet OLEDB:Global Bulk Transactions=1;";
  s += "Jet OLEDB:New Database Password=\"\";";
  s += "Jet OLEDB:Create System Database=False;";
  s += "Jet OLEDB:Encrypt Database=False;";
  s += "Jet OLEDB:Don't Copy Locale on Compact=False;";
  s += "Jet OLEDB:Compact Without Replica Repair=False;";
  s += "Jet OLEDB:SFP=False";
  return s;
}

std::vector<std::pair<std::string, std::string>> ParseConnectionString(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> settings;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) break;
    if (text[i] == ';') {  // an empty setting
      ++i;
      continue;
    }
    // The name runs to the first "="; a doubled "==" belongs to the name.
    std::string name;
    for (;;) {
      if (i >= text.size() || text[i] == ';') {
        throw ConnectionStringError("connection string: a setting has no \"=\"");
      }
      if (text[i] == '=') {
        if (i + 1 < text.size() && text[i + 1] == '=') {
          name += '=';
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      name += text[i++];
    }
    std::string_view trimmed_name = Trim(name);
    if (trimmed_name.empty())
      throw ConnectionStringError("connection string: a setting has no name");
    while (i < text.size() && IsBlank(text[i])) ++i;
    std::string value;
    if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
      char quote = text[i++];
      for (;;) {
        if (i >= text.size())
          throw ConnectionStringError("connection string: a quote is not closed");
        if (text[i] == quote) {
          if (i + 1 < text.size() && text[i + 1] == quote) {
            value += quote;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value += text[i++];
      }
      while (i < text.size() && IsBlank(text[i])) ++i;
      if (i < text.size() && text[i] != ';') {
        throw ConnectionStringError("connection string: text after a closing quote");
      }
    } else {
      std::size_t end = text.find(';', i);
      if (end == std::string_view::npos) end = text.size();
      std::string_view bare = Trim(text.substr(i, end - i));
      if (bare.find_first_of("\"'") != std::string_view::npos) {
        throw ConnectionStringError("connection string: a quote inside a value without quotes");
      }
      value.assign(bare);
      i = end;
    }
    if (i < text.size()) ++i;  // the semicolon
    settings.emplace_back(std::string(trimmed_name), std::move(value));
  }
  return settings;
}

ConnectionTarget ReadConnectionTarget(std::string_view text) {
  ConnectionTarget target;
  // The loop runs to the end on purpose of order: a later duplicate overwrites an earlier value.
  for (auto& [name, value] : ParseConnectionString(text)) {
    if (EqualsIgnoringCase(name, "Data Source")) target.data_source = value;
    if (EqualsIgnoringCase(name, "Jet OLEDB:Database Password")) target.password = value;
  }
  return target;
}

}  // namespace db
