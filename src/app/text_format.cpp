/*
 * Fills "%s" and "%d" patterns with ready-made strings and cuts long texts by UTF-8 code points,
 * so that a cut does not split a character's bytes.
 */
#include "app/text_format.h"

namespace quillhaven {

namespace {

// UTF-8 bytes after the first of a character have the form 10xxxxxx.
bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offset of the code point number `count`, or the text's size when it has fewer.
std::size_t OffsetOfCodePoint(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!IsContinuationByte(text[at])) {
      if (seen == count) {
        return at;
      }
      ++seen;
    }
  }
  return text.size();
}

}  // namespace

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
      // Advances even when the values have run out, so surplus placeholders yield nothing.
      ++next;
      ++at;
    } else {
      // Only the "%" is consumed; the next round copies the character after it, so "5%x" stays
      // "5%x".
      out += '%';
    }
  }
  return out;
}

std::string Shortened(std::string_view text, std::size_t limit, std::size_t keep) {
  // With limit 5, a text of exactly five code points has no sixth one to find, so it returns
  // whole.
  if (OffsetOfCodePoint(text, limit) == text.size()) {
    return std::string(text);
  }
  return std::string(text.substr(0, OffsetOfCodePoint(text, keep))) + "...";
}

}  // namespace quillhaven
