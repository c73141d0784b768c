#pragma once

#include <concepts>
#include <type_traits>

namespace quillhaven {

// The pages of the options dialog.
enum class OptionsPage {
  kGeneral,
  kSchedule,
  kNotifications,
  kLimitations,
  kBrowser,
  kFont,
  kStyle,
  kConnection,
};

// The controls of each page by name. The numbers are the pages' control ids, the keys the
// language files retext them by; the same number means other controls on other pages, so every
// page's ids are a type of their own and one page's id does not compile where another's is
// wanted.

enum class GeneralPageId {
  kGeneralGroup = 1035,
  kStartMinimised = 1025,
  kAutostart = 1024,
  kMinimiseOnClose = 1089,
  kAskForDefaultReader = 1090,
  kLanguageGroup = 1036,
  kLanguageLabel = 1050,
  kLanguageList = 1014,
};

enum class SchedulePageId {
  kIntervalGroup = 1042,
  kScheduleOn = 1016,
  kMinutesLabel = 1003,
  kMinutes = 1017,
};

enum class NotificationsPageId {
  kPopUpGroup = 1076,
  kPopUpLabel = 1003,
  kPopUpsAlways = 1070,
  kPopUpsWhenMinimised = 1071,
  kPopUpsNever = 1072,
  kSoundGroup = 1077,
  kSoundLabel = 1043,
  kSoundAlways = 1073,
  kSoundWhenMinimised = 1074,
  kSoundNever = 1075,
  kSoundFileLabel = 1044,
  kSoundFile = 1051,
  kChooseSoundFile = 1078,
  kPlaySound = 1104,
};

enum class LimitationsPageId {
  kFeedGroup = 1087,
  kLimitItems = 1079,
  kItemsLabel = 1003,
  kItems = 1080,
  kLimitAge = 1055,
  kAgeLabel = 1043,
  kAgeDays = 1081,
  kAgeByFetchDate = 1084,
  kCleanAllNow = 1102,
  kBrowserGroup = 1088,
  kLimitHistory = 1056,
  kHistoryLabel = 1044,
  kHistoryDays = 1085,
  kPruneHistoryNow = 1103,
};

enum class BrowserPageId {
  kViewGroup = 1087,
  kAlwaysToWebPage = 1093,
  kWebPageWhenEmpty = 1092,
  kRemotePictures = 1097,
  kPreviewGroup = 1094,
  kShowPreview = 1090,
  kPreviewCountLabel = 1003,
  kPreviewCount = 1051,
  kPreviewUnreadOnly = 1055,
  kBlockerGroup = 1088,
  kBlockPopUps = 1095,
  kLinksInSameWindow = 1096,
};

enum class FontPageId {
  kFontGroup = 1100,
  kTreeLabel = 1003,
  kTreeFaces = 1014,
  kTreeSizes = 1097,
  kListLabel = 1043,
  kListFaces = 1095,
  kListSizes = 1098,
  kBrowserLabel = 1044,
  kBrowserFaces = 1096,
  kBrowserSizes = 1099,
};

enum class StylePageId {
  kSchemeLabel = 1014,
  kSchemeList = 1012,
  kBackgroundGroup = 1010,
  kBackgroundPicker = 30013,
  kBackgroundStandard = 1008,
  kEffectGroup = 1011,
  kEffectPicker = 30015,
  kEffectStandard = 1009,
  kOtherColour = 1105,
};

enum class ConnectionPageId {
  kConnectionGroup = 1052,
  kTimeoutLabel = 1003,
  kTimeout = 1051,
  kConditionalGet = 1069,
  kRefreshJobsLabel = 1068,
  kRefreshJobs = 1070,
  kProxyGroup = 1053,
  kDetectProxy = 1058,
  kNoProxy = 1059,
  kOwnProxy = 1060,
  kProxyServerLabel = 1044,
  kProxyServer = 1061,
  kProxyPortLabel = 1065,
  kProxyPort = 1062,
  kProxyUserLabel = 1066,
  kProxyUser = 1063,
  kProxyPasswordLabel = 1067,
  kProxyPassword = 1064,
};

// The page each type of ids belongs to.
constexpr OptionsPage PageOf(GeneralPageId) {
  return OptionsPage::kGeneral;
}
constexpr OptionsPage PageOf(SchedulePageId) {
  return OptionsPage::kSchedule;
}
constexpr OptionsPage PageOf(NotificationsPageId) {
  return OptionsPage::kNotifications;
}
constexpr OptionsPage PageOf(LimitationsPageId) {
  return OptionsPage::kLimitations;
}
constexpr OptionsPage PageOf(BrowserPageId) {
  return OptionsPage::kBrowser;
}
constexpr OptionsPage PageOf(FontPageId) {
  return OptionsPage::kFont;
}
constexpr OptionsPage PageOf(StylePageId) {
  return OptionsPage::kStyle;
}
constexpr OptionsPage PageOf(ConnectionPageId) {
  return OptionsPage::kConnection;
}

template <typename Id>
concept OptionsPageId = std::is_enum_v<Id> && requires(Id id) {
  { PageOf(id) } -> std::same_as<OptionsPage>;
};

// A control of any page, for what holds the controls of every page (the tables, the enabling):
// made only from a page's named id, so it always names the page with the number.
class OptionId {
 public:
  // Not explicit: a page's id stands for the control wherever any page's may stand.
  template <OptionsPageId Id>
  constexpr OptionId(Id id) : m_page(PageOf(id)), m_number(static_cast<int>(id)) {}

  [[nodiscard]] constexpr OptionsPage Page() const { return m_page; }
  [[nodiscard]] constexpr int Number() const { return m_number; }
  friend constexpr bool operator==(OptionId, OptionId) = default;

 private:
  OptionsPage m_page;
  int m_number;
};

}  // namespace quillhaven
