#pragma once

#include <cstddef>
#include <iterator>
#include <span>
#include <string>

#include "app/options/options_ids.h"
#include "app/refresh/refresh_worker.h"
#include "app/settings/number_edit.h"
#include "app/settings/settings.h"

namespace quillhaven {

// The two choices kept in the desktop's settings store instead of the configuration file.
struct DesktopChoices {
  int LoadRemotePictures = 1;
  int RefreshJobs = kDefaultRefreshJobs;
  friend bool operator==(const DesktopChoices&, const DesktopChoices&) = default;
};

enum class OptionKind {
  kCheck,     // stores 1 when ticked, 0 when not
  kRadio,     // stores its value when chosen
  kNumber,    // digits; corrected by its rule
  kText,      // stored at every change
  kPassword,  // as kText, shown masked
};

// What a change sets in motion besides storing it.
enum class OptionEffect {
  kNone,
  kAutostart,          // the session's autostart entry is written or removed
  kSchedulerSwitch,    // the scheduler is started or stopped
  kSchedulerInterval,  // the scheduler restarts with the new interval once the typing settles
  kDesktopChoice,      // the desktop's store is written and the running parts follow
};

// One control of an options page that holds a setting.
struct OptionControl {
  OptionId id;
  OptionKind kind = OptionKind::kCheck;
  // Where the value lives: exactly one of these three.
  int Settings::*number = nullptr;
  std::string Settings::*text = nullptr;
  int DesktopChoices::*choice = nullptr;
  int radioValue = 0;  // kRadio
  // kNumber: the rule for typed text and the range the spin buttons step in (typing is not
  // limited by it).
  NumberEditRule rule = NumberEditRule::kAtLeastOne;
  int spinLow = 1;
  int spinHigh = 10000;
  OptionEffect effect = OptionEffect::kNone;
};

namespace option_table {

using S = Settings;
using E = OptionEffect;

constexpr OptionControl Check(OptionId id, int S::*setting, E effect = E::kNone) {
  return {.id = id, .kind = OptionKind::kCheck, .number = setting, .effect = effect};
}
constexpr OptionControl Radio(OptionId id, int S::*setting, int value) {
  return {.id = id, .kind = OptionKind::kRadio, .number = setting, .radioValue = value};
}
constexpr OptionControl Count(OptionId id, int S::*setting, int spinHigh = 10000,
                              E effect = E::kNone) {
  return {.id = id,
          .kind = OptionKind::kNumber,
          .number = setting,
          .spinHigh = spinHigh,
          .effect = effect};
}
constexpr OptionControl Typed(OptionId id, std::string S::*setting,
                              OptionKind kind = OptionKind::kText) {
  return {.id = id, .kind = kind, .text = setting};
}

using General = GeneralPageId;
using Schedule = SchedulePageId;
using Notifications = NotificationsPageId;
using Limitations = LimitationsPageId;
using Browser = BrowserPageId;
using Connection = ConnectionPageId;

// Every control of every page that holds a setting. It stands in the header so that naming a
// control that holds none is found by the compiler (SettingControl below).
inline constexpr OptionControl kControls[] = {
    Check(General::kStartMinimised, &S::ShowMinimze),
    Check(General::kAutostart, &S::AutoStart, E::kAutostart),
    Check(General::kMinimiseOnClose, &S::MiniMizeOnX),
    Check(General::kAskForDefaultReader, &S::AskForDefaultApp),

    Check(Schedule::kScheduleOn, &S::Schedule, E::kSchedulerSwitch),
    Count(Schedule::kMinutes, &S::ScheduleMinutes, 10000, E::kSchedulerInterval),

    Radio(Notifications::kPopUpsAlways, &S::ShowPopUps, 0),
    Radio(Notifications::kPopUpsWhenMinimised, &S::ShowPopUps, 1),
    Radio(Notifications::kPopUpsNever, &S::ShowPopUps, 2),
    Radio(Notifications::kSoundAlways, &S::PlaySound, 0),
    Radio(Notifications::kSoundWhenMinimised, &S::PlaySound, 1),
    Radio(Notifications::kSoundNever, &S::PlaySound, 2),
    Typed(Notifications::kSoundFile, &S::SoundFile),

    Check(Limitations::kLimitItems, &S::LimitFCount),
    Count(Limitations::kItems, &S::LimitFCountNumber),
    Check(Limitations::kLimitAge, &S::LimitFTime),
    Count(Limitations::kAgeDays, &S::LimitFTimeDays),
    Check(Limitations::kAgeByFetchDate, &S::LimitFTimeUsePullT),
    Check(Limitations::kLimitHistory, &S::LimitBH),
    Count(Limitations::kHistoryDays, &S::LimitBHDays),

    Check(Browser::kAlwaysToWebPage, &S::ForceWeb),
    Check(Browser::kWebPageWhenEmpty, &S::WebDirectly),
    Check(Browser::kShowPreview, &S::ShowPreview),
    Count(Browser::kPreviewCount, &S::PreviewCount),
    Check(Browser::kPreviewUnreadOnly, &S::PreviewUnread),
    {.id = Browser::kRemotePictures,
     .kind = OptionKind::kCheck,
     .choice = &DesktopChoices::LoadRemotePictures,
     .effect = E::kDesktopChoice},
    Check(Browser::kBlockPopUps, &S::BlockPopUps),
    Check(Browser::kLinksInSameWindow, &S::NavigateSameWnd),

    Count(Connection::kTimeout, &S::TimeOut, 1000),
    Check(Connection::kConditionalGet, &S::ConditGet),
    {.id = Connection::kRefreshJobs,
     .kind = OptionKind::kNumber,
     .choice = &DesktopChoices::RefreshJobs,
     .spinHigh = kMaxRefreshJobs,
     .effect = E::kDesktopChoice},
    Radio(Connection::kDetectProxy, &S::UseProxy, 0),
    Radio(Connection::kNoProxy, &S::UseProxy, 1),
    Radio(Connection::kOwnProxy, &S::UseProxy, 2),
    Typed(Connection::kProxyServer, &S::ProxyServer),
    {.id = Connection::kProxyPort,
     .kind = OptionKind::kNumber,
     .number = &S::ProxyPort,
     .rule = NumberEditRule::kProxyPort,
     .spinHigh = kHighestProxyPort},
    Typed(Connection::kProxyUser, &S::ProxyUser),
    Typed(Connection::kProxyPassword, &S::ProxyPass, OptionKind::kPassword),
};

constexpr bool EachControlOnce() {
  for (std::size_t i = 0; i < std::size(kControls); ++i) {
    for (std::size_t j = i + 1; j < std::size(kControls); ++j) {
      if (kControls[i].id == kControls[j].id) {
        return false;
      }
    }
  }
  return true;
}
static_assert(EachControlOnce(), "a control holds one setting");

}  // namespace option_table

// Every control of every page that holds a setting.
[[nodiscard]] constexpr std::span<const OptionControl> OptionControls() {
  return option_table::kControls;
}

// The control that holds a setting, by its id, found while compiling: an id that holds no
// setting does not compile.
consteval const OptionControl& SettingControl(OptionId id) {
  for (const OptionControl& control : option_table::kControls) {
    if (control.id == id) {
      return control;
    }
  }
  throw "this control holds no setting";
}

// A control of the page whose ids are `Id` that holds a setting, for what takes the controls of
// one page only: another page's id, or one that holds no setting, does not compile.
template <OptionsPageId Id>
class PageSetting {
 public:
  // Not explicit: the page's id is written where the control is wanted.
  consteval PageSetting(Id id) : m_control(&SettingControl(id)) {}
  [[nodiscard]] constexpr const OptionControl& operator*() const { return *m_control; }
  [[nodiscard]] constexpr const OptionControl* operator->() const { return m_control; }

 private:
  const OptionControl* m_control;
};

}  // namespace quillhaven
