/*
 * Splits the settings bytes into path and password line and joins them again. Both parsers strip
 * the byte order mark and then take lines off the front of one shrinking view; they differ only in
 * whether a last line without a line end counts.
 */
#include "settings/settings_text.h"

#include "core/utf8.h"

namespace settings {
namespace {

// Takes one line off the front of `rest`. Returns false when `rest` holds no line end.
bool TakeLine(std::string_view& rest, std::string& line) {
  std::size_t lf = rest.find('\n');
  std::string_view text = rest.substr(0, lf);
  // The CR goes only when an LF followed it; in an unended last line it stays part of the text.
  if (lf != std::string_view::npos && !text.empty() && text.back() == '\r') text.remove_suffix(1);
  line.assign(text);
  rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
  return lf != std::string_view::npos;
}

std::string_view SkipBom(std::string_view bytes, bool& utf8) {
  utf8 = bytes.starts_with(core::kUtf8ByteOrderMark);
  if (utf8) bytes.remove_prefix(core::kUtf8ByteOrderMark.size());
  return bytes;
}

}  // namespace

SettingsText ParseSettingsText(std::string_view bytes) {
  SettingsText text;
  std::string_view rest = SkipBom(bytes, text.utf8);
  // The second result is ignored, so a password line without a line end is accepted.
  if (TakeLine(rest, text.path)) TakeLine(rest, text.password_line);
  return text;
}

bool HasBothLines(std::string_view bytes) {
  std::size_t first = bytes.find('\n');
  // The check for npos must come first, as npos + 1 wraps to 0.
  return first != std::string_view::npos && bytes.find('\n', first + 1) != std::string_view::npos;
}

SettingsText ParseTruncatedSettingsText(std::string_view bytes) {
  SettingsText text;
  std::string_view rest = SkipBom(bytes, text.utf8);
  if (!TakeLine(rest, text.path)) {
    // TakeLine fills the line even when it returns false, so the partial text has to be cleared.
    text.path.clear();
    return text;
  }
  if (!TakeLine(rest, text.password_line)) text.password_line.clear();
  return text;
}

std::string SerializeSettingsText(const SettingsText& text) {
  std::string out;
  if (text.utf8) out += core::kUtf8ByteOrderMark;
  // Both lines go out as they are; an LF inside one would shift the lines on the next read.
  out += text.path;
  out += "\r\n";
  out += text.password_line;
  out += "\r\n";
  return out;
}

}  // namespace settings
