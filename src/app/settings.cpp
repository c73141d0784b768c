/*
 * Fills a Settings object with its defaults and converts single values between their stored and
 * their usable form. The text conversions report no error: text that is not a flag counts as true,
 * and text without a leading number as 0.
 */
#include "app/settings.h"

#include <cctype>
#include <limits>

namespace quillhaven {

std::filesystem::path DefaultSoundFile(const std::filesystem::path& programFolder) {
  return programFolder / kDefaultSoundFile;
}

void SetDefaults(Settings& settings, const std::filesystem::path& programFolder) {
  // Each row names the member it fills by a pointer to member, so a setting of a known kind needs
  // a row and no code here.
  for (const SettingEntry& entry : kSettingsTable) {
    switch (entry.kind) {
      case SettingKind::Flag:
      case SettingKind::Number:
        settings.*entry.number = entry.defaultNumber;
        break;
      case SettingKind::Text:
      case SettingKind::Password:
        settings.*entry.text = std::string(entry.defaultText);
        break;
      case SettingKind::SoundPath:
        settings.*entry.text = (programFolder / entry.defaultText).string();
        break;
      case SettingKind::Colour:
        settings.*entry.colour = entry.defaultColour;
        break;
    }
  }
  settings.groups.TotalFeedCount = 0;
}

// Only "false", in any letter case, gives 0; empty text, "0" and "no" all give 1.
int FlagFromText(std::string_view text) {
  constexpr std::string_view kFalse = "false";
  if (text.size() != kFalse.size()) {
    return 1;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != kFalse[i]) {
      return 1;
    }
  }
  return 0;
}

const char* TextFromFlag(int flag) {
  return flag == 0 ? "false" : "true";
}

int DecimalFromText(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) {
    ++at;
  }
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
    negative = text[at] == '-';
    ++at;
  }
  // Accumulate in a wider type and stop at the limits, so a long digit run cannot overflow.
  constexpr long long kMax = std::numeric_limits<int>::max();
  constexpr long long kMin = std::numeric_limits<int>::min();
  long long value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    // The cap is one above the largest int because the smallest int has that magnitude:
    // "-2147483648" must reach 2147483648 before the sign is applied.
    if (value > kMax + 1) {
      value = kMax + 1;
    }
  }
  if (negative) {
    value = -value;
  }
  if (value > kMax) {
    return static_cast<int>(kMax);
  }
  if (value < kMin) {
    return static_cast<int>(kMin);
  }
  return static_cast<int>(value);
}

// The lowest byte comes first and bits above the low 24 are ignored: 0xFF8040 gives 64, 128, 255.
std::array<int, 3> ColourComponents(PackedColour colour) {
  return {static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
          static_cast<int>((colour >> 16) & 0xFFu)};
}

}  // namespace quillhaven
