/*
 * Helpers for trimming, ASCII case, HTML escaping and splitting that work byte by byte and never
 * consult the locale. The trimming functions build on TrimStart and TrimEnd, and the case-blind
 * comparisons on AsciiLower. Results of type string_view point into the caller's text, which must
 * outlive them.
 */
#include "base/text.h"

#include <algorithm>

namespace quillhaven {

std::string_view TrimStart(std::string_view text, std::string_view characters) noexcept {
  const std::size_t first = text.find_first_not_of(characters);
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view TrimEnd(std::string_view text, std::string_view characters) noexcept {
  const std::size_t last = text.find_last_not_of(characters);
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view Trim(std::string_view text, std::string_view characters) noexcept {
  return TrimEnd(TrimStart(text, characters), characters);
}

// The end goes first, so fewer bytes move when the start is erased. With blanks trimmed, "  ab "
// shrinks to 4 bytes, its trimmed view has 2, and the difference of 2 is erased.
void TrimInPlace(std::string& text, std::string_view characters) noexcept {
  TrimEndInPlace(text, characters);
  text.erase(0, text.size() - TrimStart(text, characters).size());
}

void TrimEndInPlace(std::string& text, std::string_view characters) noexcept {
  text.resize(TrimEnd(text, characters).size());
}

// Bytes outside A to Z pass unchanged, so the parts of a multi-byte UTF-8 character are never
// altered.
char AsciiLower(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char AsciiUpper(char c) noexcept {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return AsciiLower(c); });
  return lower;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view start) noexcept {
  return text.size() >= start.size() &&
         EqualsIgnoringAsciiCase(text.substr(0, start.size()), start);
}

bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view end) noexcept {
  // The size test must come first: with a longer `end` the subtraction would wrap around.
  return text.size() >= end.size() &&
         EqualsIgnoringAsciiCase(text.substr(text.size() - end.size()), end);
}

int HexDigitValue(char c) noexcept {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  const char lower = AsciiLower(c);
  // 'F' is lowered to 'f' and gives 5 + 10 = 15.
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// The five characters are ASCII and never occur inside a multi-byte UTF-8 character, so going byte
// by byte cannot split one.
void AppendHtmlEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
}

// "a,,b," split at ',' gives "a", "" and "b": after the last comma the remaining text is empty and
// the loop ends.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  while (!text.empty()) {
    const std::size_t end = text.find(separator);
    // Without a further separator `end` is npos, and substr then takes the whole rest.
    pieces.push_back(text.substr(0, end));
    if (end == std::string_view::npos) {
      break;
    }
    text.remove_prefix(end + 1);
  }
  return pieces;
}

}  // namespace quillhaven
