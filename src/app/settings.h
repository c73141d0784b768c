#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "feeds/feed_model.h"
#include "feeds/retention.h"

namespace quillhaven {

// A colour packed as red in the low byte, then green, then blue.
using PackedColour = std::uint32_t;
constexpr PackedColour PackColour(unsigned red, unsigned green, unsigned blue) {
  return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16);
}

// The settings record: every setting under its configuration key, the group list and the browser
// history. Defaults are those of SetDefaults.
struct Settings {
  // Settings element
  int Schedule = 1;
  int ScheduleMinutes = 30;
  int ConditGet = 1;
  int TimeOut = 5;
  int ShowPopUps = 0;
  int PlaySound = 0;
  std::string SoundFile;
  int ShowMinimze = 1;
  int AutoStart = 1;
  int MiniMizeOnX = 1;
  int AskForDefaultApp = 1;
  int ColorScheme = 1;
  PackedColour ColorBackground = PackColour(131, 175, 235);
  PackedColour ColorEffect = PackColour(255, 200, 91);
  int RightViewY = 0;
  int UseProxy = 0;
  std::string ProxyServer;
  std::string ProxyUser;
  std::string ProxyPass;
  int ProxyPort = 8080;
  // Limitations element
  int LimitFCount = 0;
  int LimitFCountNumber = 250;
  int LimitFTime = 0;
  int LimitFTimeUsePullT = 1;
  int LimitFTimeDays = 30;
  int LimitBH = 1;
  int LimitBHDays = 10;
  // FeedStyle element
  int ShowPreview = 1;
  int PreviewCount = 99;
  int PreviewUnread = 1;
  int WebDirectly = 1;
  int ForceWeb = 0;
  // Fonts element
  std::string TreeFont = "Arial";
  int TreeSize = 11;
  std::string ListFont = "Arial";
  int ListSize = 11;
  std::string BrowserFont = "Arial";
  int BrowserSize = 11;
  // PopUpBlocker element
  int BlockPopUps = 1;
  int NavigateSameWnd = 1;

  GroupList groups;
  // Browser history: parallel lists, newest first.
  std::vector<std::string> HistoryUrls;
  std::vector<std::string> HistoryTimes;

  RetentionRules Retention() const {
    return {LimitFCount, LimitFCountNumber, LimitFTime, LimitFTimeUsePullT, LimitFTimeDays};
  }
};

// The default notification sound below the program folder.
std::filesystem::path DefaultSoundFile(const std::filesystem::path& programFolder);

// Puts every setting to its default and the total feed count to 0; leaves the group list and the
// browser history as they are.
void SetDefaults(Settings& settings, const std::filesystem::path& programFolder);

// "false" in any letter case gives 0, any other text (the empty one too) gives 1.
int FlagFromText(std::string_view text);
const char* TextFromFlag(int flag);
// A decimal from the leading digits (an optional sign first); no digits give 0.
int DecimalFromText(std::string_view text);

}  // namespace quillhaven
