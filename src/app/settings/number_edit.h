#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillhaven {

// How the text of a number field of the options pages becomes a setting.
enum class NumberEditRule {
  // Every number edit (minutes, counts, days, preview count, time-out): the number is stored when
  // it is above 0; anything else stores 1 and the edit shows "1". The spin's range does not
  // limit typing, so a number above it is stored as typed.
  kAtLeastOne,
  // The proxy port: a number from 1 to 65535 is stored; anything else stores 8080 and the edit
  // shows "8080".
  kProxyPort,
  // The typed text of a font size list: the number is stored as typed, 0 for text that holds no
  // number, and the text is never corrected, since the list also offers its entries.
  kFontSize,
};

inline constexpr int kFallbackProxyPort = 8080;
inline constexpr int kHighestProxyPort = 65535;

// What a change of the field's text leads to: the number to store, and the text the field must
// show at once, or none to leave the user's typing alone.
struct NumberEditOutcome {
  int stored = 0;
  std::optional<std::string> shownText;

  bool operator==(const NumberEditOutcome&) const = default;
};

// Reads the field's text after a change. The number is the run of digits the text starts with,
// after surrounding white space; a sign or any other character ends it, so "-5" and "abc" hold
// no number (0) and a paste of "12 min" holds 12. A number too large for a setting counts as the
// largest one. The digits-only edits never keep what they cannot hold: when the text is anything
// but plain digits that state a number that fits, or when the rule corrects the number, the edit
// is given the stored number to show. Leading zeros are kept while the user types ("007" stores
// 7). Showing the given text and reading it again changes nothing further.
[[nodiscard]] NumberEditOutcome ReadNumberEdit(std::string_view text, NumberEditRule rule);

}  // namespace quillhaven
