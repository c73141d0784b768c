#pragma once

#include <climits>
#include <string_view>

namespace quillhaven {

// The decimal number at the start of a text, read as C's atoi reads it: white space, an optional
// sign, then digits up to the first other character. No digits give 0; a number beyond the int
// range saturates instead of overflowing.
inline int ParseLeadingDecimal(std::string_view text) noexcept {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) {
    ++at;
  }
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  long long value = 0;
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    if (value >= limit) {
      return negative ? INT_MIN : INT_MAX;
    }
  }
  return static_cast<int>(negative ? -value : value);
}

}  // namespace quillhaven
