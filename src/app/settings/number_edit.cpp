/*
 * Turns the text typed into a number field into the number to store and, where the field must
 * change, the text to show. ReadNumberEdit parses the leading digits first, then lets the rule
 * replace an unusable number, and last checks whether the text itself states that number. Nothing
 * is kept between calls.
 */
#include "app/settings/number_edit.h"

#include <climits>
#include <cstddef>

namespace quillhaven {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view TrimSpace(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsSpace(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

struct LeadingNumber {
  int value = 0;
  bool saturated = false;   // the digits name a number above INT_MAX
  bool onlyDigits = false;  // the text is digits and nothing else (an empty text is not)
};

LeadingNumber ReadLeadingNumber(std::string_view text) {
  LeadingNumber number;
  const std::string_view trimmed = TrimSpace(text);
  std::size_t at = 0;
  for (; at < trimmed.size() && IsDigit(trimmed[at]); ++at) {
    // Testing before multiplying keeps the int from overflowing: after 214748364 a 7 still fits
    // and gives INT_MAX, an 8 saturates. Later digits are still consumed, so onlyDigits stays
    // right.
    const int digit = trimmed[at] - '0';
    if (number.saturated || number.value > (INT_MAX - digit) / 10) {
      number.value = INT_MAX;
      number.saturated = true;
    } else {
      number.value = number.value * 10 + digit;
    }
  }
  // The size comparison makes surrounding white space count as a difference: " 12" gives 12 but
  // not onlyDigits.
  number.onlyDigits = at > 0 && at == trimmed.size() && trimmed.size() == text.size();
  return number;
}

NumberEditOutcome Corrected(int stored) {
  return {stored, std::to_string(stored)};
}

}  // namespace

NumberEditOutcome ReadNumberEdit(std::string_view text, NumberEditRule rule) {
  const LeadingNumber number = ReadLeadingNumber(text);
  const bool textStatesNumber = number.onlyDigits && !number.saturated;
  switch (rule) {
    case NumberEditRule::kAtLeastOne:
      if (number.value < 1) {
        return Corrected(1);
      }
      break;
    case NumberEditRule::kProxyPort:
      if (number.value < 1 || number.value > kHighestProxyPort) {
        return Corrected(kFallbackProxyPort);
      }
      break;
    case NumberEditRule::kFontSize:
      return {number.value, std::nullopt};
  }
  // The number passed its rule, but the text differs from it: "12 min" stores 12 and shows "12".
  if (!textStatesNumber) {
    return Corrected(number.value);
  }
  return {number.value, std::nullopt};
}

}  // namespace quillhaven
