// The number fields of the options pages: what a typed or pasted text stores and what the field
// shows afterwards.
#include "app/settings/number_edit.h"

#include <climits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace quillhaven {
namespace {

constexpr auto kAtLeastOne = NumberEditRule::kAtLeastOne;
constexpr auto kProxyPort = NumberEditRule::kProxyPort;
constexpr auto kFontSize = NumberEditRule::kFontSize;
constexpr std::nullopt_t kLeftAlone = std::nullopt;

struct NumberEditCase {
  const char* name;
  std::string text;
  NumberEditRule rule;
  int stored;
  std::optional<std::string> shown;
};

void PrintTo(const NumberEditCase& c, std::ostream* out) {
  *out << c.name;
}

const std::string kTwentyDigits = "12345678901234567890";
const std::string kHugeNumber(5000, '9');

const NumberEditCase kCases[] = {
    // Every number edit, the time-out among them: above 0 is stored as typed, anything else
    // gives 1.
    {"MinutesAsTyped", "45", kAtLeastOne, 45, kLeftAlone},
    {"AboveTheSpinRangeAsTyped", "20000", kAtLeastOne, 20000, kLeftAlone},
    {"EmptiedEditGivesOne", "", kAtLeastOne, 1, "1"},
    {"ZeroGivesOne", "0", kAtLeastOne, 1, "1"},
    {"ZerosOnlyGiveOne", "000", kAtLeastOne, 1, "1"},
    {"LeadingZerosKeptWhileTyping", "007", kAtLeastOne, 7, kLeftAlone},
    {"OneIsKept", "1", kAtLeastOne, 1, kLeftAlone},
    {"LargestNumberAsTyped", "2147483647", kAtLeastOne, INT_MAX, kLeftAlone},
    {"OneBeyondTheLargestStopsThere", "2147483648", kAtLeastOne, INT_MAX, "2147483647"},
    {"TwentyDigitsStopAtTheLargest", kTwentyDigits, kAtLeastOne, INT_MAX, "2147483647"},
    {"EndlessDigitsStopAtTheLargest", kHugeNumber, kAtLeastOne, INT_MAX, "2147483647"},
    // Pasted text: the leading digits count and the edit is left with digits only.
    {"PastedUnitIsDropped", "12 min", kAtLeastOne, 12, "12"},
    {"PastedBlanksAreDropped", " 42\n", kAtLeastOne, 42, "42"},
    {"PastedWordGivesOne", "abc", kAtLeastOne, 1, "1"},
    {"NegativeNumberGivesOne", "-5", kAtLeastOne, 1, "1"},
    {"SignedNumberIsNoNumber", "+5", kAtLeastOne, 1, "1"},
    {"DecimalKeepsItsWholePart", "3.7", kAtLeastOne, 3, "3"},
    {"DigitsAfterTextDoNotCount", "x9", kAtLeastOne, 1, "1"},
    {"NonAsciiDigitsAreNoDigits", "\xD9\xA3", kAtLeastOne, 1, "1"},
    {"EmbeddedNulEndsTheNumber",
     std::string("8\0"
                 "9",
                 3),
     kAtLeastOne, 8, "8"},
    // The proxy port: 1 to 65535, else 8080.
    {"PortAsTyped", "3128", kProxyPort, 3128, kLeftAlone},
    {"LowestPort", "1", kProxyPort, 1, kLeftAlone},
    {"HighestPort", "65535", kProxyPort, 65535, kLeftAlone},
    {"PortBeyondTheHighestGivesFallback", "65536", kProxyPort, 8080, "8080"},
    {"PortSeventyThousandGivesFallback", "70000", kProxyPort, 8080, "8080"},
    {"PortZeroGivesFallback", "0", kProxyPort, 8080, "8080"},
    {"EmptiedPortGivesFallback", "", kProxyPort, 8080, "8080"},
    {"EndlessPortGivesFallback", kHugeNumber, kProxyPort, 8080, "8080"},
    {"PortWithLeadingZerosKept", "0080", kProxyPort, 80, kLeftAlone},
    {"PastedPortWithTextCleaned", "3128/tcp", kProxyPort, 3128, "3128"},
    {"PastedWordPortGivesFallback", "http", kProxyPort, 8080, "8080"},
    // A typed font size: as typed, 0 for no number, never corrected.
    {"FontSizeAsTyped", "13", kFontSize, 13, kLeftAlone},
    {"FontSizeEmptiedIsZero", "", kFontSize, 0, kLeftAlone},
    {"FontSizeWordIsZero", "groß", kFontSize, 0, kLeftAlone},
    {"FontSizeZeroIsZero", "0", kFontSize, 0, kLeftAlone},
    {"FontSizeNegativeIsZero", "-4", kFontSize, 0, kLeftAlone},
    {"FontSizeWithUnitKeepsNumber", "12pt", kFontSize, 12, kLeftAlone},
    {"FontSizeEndlessStopsAtTheLargest", kHugeNumber, kFontSize, INT_MAX, kLeftAlone},
};

class NumberEditRules : public ::testing::TestWithParam<NumberEditCase> {};

TEST_P(NumberEditRules, StoreAndShow) {
  const NumberEditCase& c = GetParam();
  const NumberEditOutcome outcome = ReadNumberEdit(c.text, c.rule);
  EXPECT_EQ(outcome.stored, c.stored);
  EXPECT_EQ(outcome.shownText, c.shown);
}

// The field reports its own correction as a change; reading the shown text again must settle at
// once with the same number, or the field would loop.
TEST_P(NumberEditRules, ShownTextSettles) {
  const NumberEditCase& c = GetParam();
  const NumberEditOutcome outcome = ReadNumberEdit(c.text, c.rule);
  if (!outcome.shownText) {
    return;
  }
  const NumberEditOutcome again = ReadNumberEdit(*outcome.shownText, c.rule);
  EXPECT_EQ(again, (NumberEditOutcome{outcome.stored, std::nullopt}));
}

INSTANTIATE_TEST_SUITE_P(Fields, NumberEditRules, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quillhaven
