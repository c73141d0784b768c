#pragma once

#include <algorithm>
#include <climits>
#include <string_view>

namespace quillhaven {

// The decimal number at the start of a text, read as C's atoll reads it: white space, an optional
// sign, then digits up to the first other character. No digits give 0; a number beyond the range
// saturates instead of overflowing.
inline long long ParseLeadingLongDecimal(std::string_view text) noexcept {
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
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    const int digit = text[at] - '0';
    if (value > (LLONG_MAX - digit) / 10) {
      return negative ? LLONG_MIN : LLONG_MAX;
    }
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

// The same as atoi reads it, saturating at the int range.
inline int ParseLeadingDecimal(std::string_view text) noexcept {
  return static_cast<int>(std::clamp<long long>(ParseLeadingLongDecimal(text), INT_MIN, INT_MAX));
}

}  // namespace quillhaven
