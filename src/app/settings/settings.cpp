/*
 * Fills a settings record with defaults and converts single values between their text and stored
 * forms. SetDefaults writes through the member pointers of the kSettingsTable rows; the other
 * functions keep no state.
 */
#include "app/settings/settings.h"

#include <limits>

#include "base/decimal_text.h"
#include "base/text.h"

namespace quillhaven {

std::filesystem::path DefaultSoundFile(const std::filesystem::path& programFolder) {
  return programFolder / kDefaultSoundFile;
}

void SetDefaults(Settings& settings, const std::filesystem::path& programFolder) {
  for (const SettingEntry& entry : kSettingsTable) {
    // The kind decides which member pointer may be used: the table's builders set one per row and
    // leave the others null.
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
  // The count has no table row, so the loop does not reach it.
  settings.groups.TotalFeedCount = 0;
}

int FlagFromText(std::string_view text) {
  return EqualsIgnoringAsciiCase(text, "false") ? 0 : 1;
}

const char* TextFromFlag(int flag) {
  return flag == 0 ? "false" : "true";
}

int DecimalFromText(std::string_view text) {
  return ParseLeadingDecimal(text);
}

// The inverse of PackColour: 0x5BC8FF gives 255, 200, 91.
std::array<int, 3> ColourComponents(PackedColour colour) {
  return {static_cast<int>(colour & 0xFFu), static_cast<int>((colour >> 8) & 0xFFu),
          static_cast<int>((colour >> 16) & 0xFFu)};
}

}  // namespace quillhaven
