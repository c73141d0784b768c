/*
 * Fills message templates with ready-made strings and shortens long texts at whole characters.
 */
#include "app/texts/text_format.h"

#include "base/utf8.h"

namespace quillhaven {

std::string FormatText(std::string_view pattern, const std::vector<std::string>& values) {
  std::string out;
  out.reserve(pattern.size() + 32);
  std::size_t next = 0;
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    if (pattern[at] != '%' || at + 1 == pattern.size()) {
      out += pattern[at];
      continue;
    }
    const char kind = pattern[at + 1];
    if (kind == '%') {
      out += '%';
      ++at;
    } else if (kind == 's' || kind == 'd') {
      if (next < values.size()) {
        out += values[next];
      }
      ++next;
      ++at;
    } else {
      // Only the "%" is written here; the next round copies the character after it, so "%x" stays
      // "%x".
      out += '%';
    }
  }
  return out;
}

std::string Shortened(std::string_view text, std::size_t limit, std::size_t keep) {
  // With limit 10 and keep 7, eleven characters become seven plus the dots, ten in all.
  if (Utf8Offset(text, limit) == text.size()) {
    return std::string(text);
  }
  return std::string(text.substr(0, Utf8Offset(text, keep))) + "...";
}

}  // namespace quillhaven
