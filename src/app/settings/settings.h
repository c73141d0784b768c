#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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

// How a setting is held, read and written.
enum class SettingKind {
  Flag,       // 0 or 1, written "true"/"false", read by FlagFromText
  Number,     // decimal, optionally corrected when it reads below 1
  Text,       // as is
  SoundPath,  // a text naming a file: default below the program folder, read only when it exists
  Colour,     // packed, written as three decimal attributes key+"R", key+"G", key+"B"
  Password,   // written protected, read back through the protector
};

// One row of the settings table. The loader, the saver, SetDefaults and the tests all read the
// table, so a setting is added in one place.
struct SettingEntry {
  std::string_view key{};      // attribute name (a colour's name without R/G/B)
  std::string_view element{};  // child of the document element that carries the attribute
  SettingKind kind = SettingKind::Number;
  int Settings::*number = nullptr;           // Flag, Number
  std::string Settings::*text = nullptr;     // Text, SoundPath, Password
  PackedColour Settings::*colour = nullptr;  // Colour
  int defaultNumber = 0;
  std::string_view defaultText{};  // SoundPath: relative to the program folder
  PackedColour defaultColour = 0;
  std::optional<int> belowOneGives{};  // Number: the value that replaces a reading below 1
};

namespace settings_table {

inline constexpr std::string_view kSettings = "Settings";
inline constexpr std::string_view kLimitations = "Limitations";
inline constexpr std::string_view kFeedStyle = "FeedStyle";
inline constexpr std::string_view kFonts = "Fonts";
inline constexpr std::string_view kPopUpBlocker = "PopUpBlocker";

constexpr SettingEntry Flag(std::string_view key, std::string_view element, int Settings::*field,
                            int defaultValue) {
  return {.key = key,
          .element = element,
          .kind = SettingKind::Flag,
          .number = field,
          .defaultNumber = defaultValue};
}
constexpr SettingEntry Number(std::string_view key, std::string_view element, int Settings::*field,
                              int defaultValue, std::optional<int> belowOneGives = std::nullopt) {
  return {.key = key,
          .element = element,
          .kind = SettingKind::Number,
          .number = field,
          .defaultNumber = defaultValue,
          .belowOneGives = belowOneGives};
}
constexpr SettingEntry Text(std::string_view key, std::string_view element,
                            std::string Settings::*field, std::string_view defaultValue,
                            SettingKind kind = SettingKind::Text) {
  return {.key = key, .element = element, .kind = kind, .text = field, .defaultText = defaultValue};
}
constexpr SettingEntry Colour(std::string_view key, std::string_view element,
                              PackedColour Settings::*field, PackedColour defaultValue) {
  return {.key = key,
          .element = element,
          .kind = SettingKind::Colour,
          .colour = field,
          .defaultColour = defaultValue};
}

}  // namespace settings_table

// The elements that carry settings, in the order the file holds them.
inline constexpr std::array<std::string_view, 5> kSettingElements = {
    settings_table::kSettings, settings_table::kLimitations, settings_table::kFeedStyle,
    settings_table::kFonts, settings_table::kPopUpBlocker};

inline constexpr std::string_view kDefaultSoundFile = "Data/Sound/NewFeed.wav";

// Every setting in file order (within its element).
inline constexpr auto kSettingsTable = [] {
  using namespace settings_table;
  using S = Settings;
  return std::array{
      Flag("Schedule", kSettings, &S::Schedule, 1),
      Number("ScheduleMinutes", kSettings, &S::ScheduleMinutes, 30, 30),
      Flag("ConditGet", kSettings, &S::ConditGet, 1),
      Number("TimeOut", kSettings, &S::TimeOut, 5, 1),
      Number("ShowPopUps", kSettings, &S::ShowPopUps, 0),
      Number("PlaySound", kSettings, &S::PlaySound, 0),
      Text("SoundFile", kSettings, &S::SoundFile, kDefaultSoundFile, SettingKind::SoundPath),
      Flag("ShowMinimze", kSettings, &S::ShowMinimze, 1),
      Flag("AutoStart", kSettings, &S::AutoStart, 1),
      Flag("MiniMizeOnX", kSettings, &S::MiniMizeOnX, 1),
      Flag("AskForDefaultApp", kSettings, &S::AskForDefaultApp, 1),
      Number("ColorScheme", kSettings, &S::ColorScheme, 1),
      Colour("ColorBackground", kSettings, &S::ColorBackground, PackColour(131, 175, 235)),
      Colour("ColorEffect", kSettings, &S::ColorEffect, PackColour(255, 200, 91)),
      Number("RightViewY", kSettings, &S::RightViewY, 0),
      Number("UseProxy", kSettings, &S::UseProxy, 0),
      Text("ProxyServer", kSettings, &S::ProxyServer, ""),
      Text("ProxyUser", kSettings, &S::ProxyUser, ""),
      Text("ProxyPass", kSettings, &S::ProxyPass, "", SettingKind::Password),
      Number("ProxyPort", kSettings, &S::ProxyPort, 8080),
      Flag("LimitFCount", kLimitations, &S::LimitFCount, 0),
      Number("LimitFCountNumber", kLimitations, &S::LimitFCountNumber, 250, 1),
      Flag("LimitFTime", kLimitations, &S::LimitFTime, 0),
      Flag("LimitFTimeUsePullT", kLimitations, &S::LimitFTimeUsePullT, 1),
      Number("LimitFTimeDays", kLimitations, &S::LimitFTimeDays, 30, 1),
      Flag("LimitBH", kLimitations, &S::LimitBH, 1),
      Number("LimitBHDays", kLimitations, &S::LimitBHDays, 10, 1),
      Flag("ShowPreview", kFeedStyle, &S::ShowPreview, 1),
      Number("PreviewCount", kFeedStyle, &S::PreviewCount, 99, 1),
      Flag("PreviewUnread", kFeedStyle, &S::PreviewUnread, 1),
      Flag("WebDirectly", kFeedStyle, &S::WebDirectly, 1),
      Flag("ForceWeb", kFeedStyle, &S::ForceWeb, 0),
      Text("TreeFont", kFonts, &S::TreeFont, "Arial"),
      Number("TreeSize", kFonts, &S::TreeSize, 11, 11),
      Text("ListFont", kFonts, &S::ListFont, "Arial"),
      Number("ListSize", kFonts, &S::ListSize, 11, 11),
      Text("BrowserFont", kFonts, &S::BrowserFont, "Arial"),
      Number("BrowserSize", kFonts, &S::BrowserSize, 11, 11),
      Flag("BlockPopUps", kPopUpBlocker, &S::BlockPopUps, 1),
      Flag("NavigateSameWnd", kPopUpBlocker, &S::NavigateSameWnd, 1),
  };
}();

// The default notification sound below the program folder.
std::filesystem::path DefaultSoundFile(const std::filesystem::path& programFolder);

// Puts every setting to its default and the total feed count to 0; leaves the group list and the
// browser history as they are.
void SetDefaults(Settings& settings, const std::filesystem::path& programFolder);

// "false" in any letter case gives 0, any other text (the empty one too) gives 1.
int FlagFromText(std::string_view text);
// 0 gives "false", anything else "true".
const char* TextFromFlag(int flag);
// A decimal from the leading digits (an optional sign first); no digits give 0. Values beyond the
// range of int stop at its limits.
int DecimalFromText(std::string_view text);
// The three decimal components of a packed colour, red first.
std::array<int, 3> ColourComponents(PackedColour colour);

}  // namespace quillhaven
