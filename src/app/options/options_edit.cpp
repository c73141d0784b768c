/*
 * Takes each edit made on the options pages, writes it at once into the shared settings record or
 * the desktop choices, and then calls the matching live effect. Check boxes, radio buttons and
 * number edits go through one storing step, which hands the control on so that its table entry
 * decides the effect. Text, fonts, colours and the language have their own paths. A changed
 * schedule interval only sets a mark, and the restart waits until the caller reports that the
 * typing has settled. Constant tables supply the page list, the enabling rules and the font rows.
 */
#include "app/options/options_edit.h"

#include <algorithm>
#include <utility>

#include "app/reading/group_operations.h"
#include "app/settings/configuration.h"
#include "app/state/shared_model.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"

namespace quillhaven {

namespace {

using S = Settings;
using P = OptionsPage;

constexpr OptionsPageEntry kPageEntries[] = {
    {P::kGeneral, kTextOptionsGeneral, kDialogOptionsGeneral, "options-general"},
    {P::kSchedule, kTextOptionsSchedule, kDialogOptionsSchedule, "options-schedule"},
    {P::kNotifications, kTextOptionsNotifications, kDialogOptionsNotifications,
     "options-notifications"},
    {P::kLimitations, kTextOptionsLimitations, kDialogOptionsLimitations, "options-limitations"},
    {P::kBrowser, kTextOptionsBrowser, kDialogOptionsBrowser, "options-browser"},
    {P::kFont, kTextOptionsFont, kDialogOptionsFont, "options-font"},
    {P::kStyle, kTextOptionsStyle, kDialogOptionsStyle, "options-style"},
    {P::kConnection, kTextOptionsConnection, kDialogOptionsConnection, "options-connection"},
};

// The first row that names a control decides, so a control gets one row. The sound file rows are
// inverted: with PlaySound at 2 they are disabled, with 0 or 1 enabled.
constexpr OptionEnableRule kEnableRules[] = {
    {SchedulePageId::kMinutesLabel, &S::Schedule, 1},
    {SchedulePageId::kMinutes, &S::Schedule, 1},
    {NotificationsPageId::kSoundFileLabel, &S::PlaySound, 2, true},
    {NotificationsPageId::kSoundFile, &S::PlaySound, 2, true},
    {NotificationsPageId::kChooseSoundFile, &S::PlaySound, 2, true},
    {NotificationsPageId::kPlaySound, &S::PlaySound, 2, true},
    {LimitationsPageId::kItemsLabel, &S::LimitFCount, 1},
    {LimitationsPageId::kItems, &S::LimitFCount, 1},
    {LimitationsPageId::kAgeLabel, &S::LimitFTime, 1},
    {LimitationsPageId::kAgeDays, &S::LimitFTime, 1},
    {LimitationsPageId::kAgeByFetchDate, &S::LimitFTime, 1},
    {LimitationsPageId::kHistoryLabel, &S::LimitBH, 1},
    {LimitationsPageId::kHistoryDays, &S::LimitBH, 1},
    {BrowserPageId::kWebPageWhenEmpty, &S::ForceWeb, 0},
    {BrowserPageId::kPreviewCountLabel, &S::ShowPreview, 1},
    {BrowserPageId::kPreviewCount, &S::ShowPreview, 1},
    {BrowserPageId::kPreviewUnreadOnly, &S::ShowPreview, 1},
    {ConnectionPageId::kProxyServerLabel, &S::UseProxy, 2},
    {ConnectionPageId::kProxyServer, &S::UseProxy, 2},
    {ConnectionPageId::kProxyPortLabel, &S::UseProxy, 2},
    {ConnectionPageId::kProxyPort, &S::UseProxy, 2},
    {ConnectionPageId::kProxyUserLabel, &S::UseProxy, 2},
    {ConnectionPageId::kProxyUser, &S::UseProxy, 2},
    {ConnectionPageId::kProxyPasswordLabel, &S::UseProxy, 2},
    {ConnectionPageId::kProxyPassword, &S::UseProxy, 2},
};

using F = FontPageId;
// The rows must stand in the order of the FontRow enumerators, because RowEntry uses the
// enumerator's value as the index.
constexpr FontRowEntry kFontRows[] = {
    {FontRow::kTree, F::kTreeLabel, F::kTreeFaces, F::kTreeSizes, &S::TreeFont, &S::TreeSize},
    {FontRow::kList, F::kListLabel, F::kListFaces, F::kListSizes, &S::ListFont, &S::ListSize},
    {FontRow::kBrowser, F::kBrowserLabel, F::kBrowserFaces, F::kBrowserSizes, &S::BrowserFont,
     &S::BrowserSize},
};

const FontRowEntry& RowEntry(FontRow row) {
  return kFontRows[static_cast<std::size_t>(row)];
}

}  // namespace

DesktopChoices StoredDesktopChoices(const SettingsStore& store) {
  DesktopChoices choices;
  choices.LoadRemotePictures = store.LoadRemotePictures() ? 1 : 0;
  choices.RefreshJobs = store.RefreshJobs().value_or(kDefaultRefreshJobs);
  return choices;
}

void WriteDesktopChoices(SettingsStore& store, const DesktopChoices& choices) {
  store.SetLoadRemotePictures(choices.LoadRemotePictures != 0);
  store.SetRefreshJobs(choices.RefreshJobs);
}

std::span<const OptionsPageEntry> OptionsPageEntries() {
  return kPageEntries;
}

// The search result is dereferenced without a check for the end, so each page value passed in
// needs a row in kPageEntries.
const OptionsPageEntry& PageEntry(OptionsPage page) {
  return *std::find_if(std::begin(kPageEntries), std::end(kPageEntries),
                       [page](const OptionsPageEntry& entry) { return entry.page == page; });
}

std::span<const FontRowEntry> FontRows() {
  return kFontRows;
}

std::span<const OptionEnableRule> OptionEnableRules() {
  return kEnableRules;
}

// The prefix match takes the first hit in list order: with "Mono", "Sans Light", "Sans" and a
// stored "Sans" the result is 1, not 2. An empty stored name is a prefix of every face and gives
// 0.
int FaceListSelection(std::span<const std::string> faces, std::string_view stored,
                      std::string_view substitute) {
  if (faces.empty()) {
    return -1;
  }
  const auto first = [&faces](auto matches) {
    const auto found = std::find_if(faces.begin(), faces.end(), matches);
    return found == faces.end() ? -1 : static_cast<int>(found - faces.begin());
  };
  if (const int begins =
          first([stored](const std::string& face) { return face.starts_with(stored); });
      begins >= 0) {
    return begins;
  }
  // The substitute must match a whole name, and it is tried only after no face begins with the
  // stored one.
  if (!substitute.empty()) {
    if (const int same =
            first([substitute](const std::string& face) { return face == substitute; });
        same >= 0) {
      return same;
    }
  }
  return 0;
}

// The desktop choices are read once here. From then on m_choices answers for them, and Store keeps
// it current. The model, texts and effects are held by reference and must outlive this object.
OptionsEdit::OptionsEdit(SharedModel& model, TextService& texts, OptionsEffects& effects,
                         std::filesystem::path programFolder)
    : m_model(model),
      m_texts(texts),
      m_effects(effects),
      m_programFolder(std::move(programFolder)),
      m_choices(effects.ReadDesktopChoices()) {}

Settings OptionsEdit::Current() const {
  return m_model.Locked()->settings;
}

// A desktop choice is looked up before a settings member. A control that holds text has neither
// and yields 0.
int OptionsEdit::Number(const OptionControl& control) const {
  if (control.choice != nullptr) {
    return m_choices.*control.choice;
  }
  if (control.number == nullptr) {
    return 0;
  }
  return m_model.Locked()->settings.*control.number;
}

std::string OptionsEdit::Text(const OptionControl& control) const {
  if (control.text == nullptr) {
    return std::to_string(Number(control));
  }
  return m_model.Locked()->settings.*control.text;
}

// One handle on the model is kept for the whole walk. Rules point only at Settings members, so a
// desktop choice cannot switch a control.
bool OptionsEdit::IsEnabled(OptionId control) const {
  const auto m = m_model.Locked();
  for (const OptionEnableRule& rule : kEnableRules) {
    if (rule.control == control) {
      const bool equal = m->settings.*rule.setting == rule.value;
      return rule.unlessValue ? !equal : equal;
    }
  }
  return true;
}

// The value is written before Follow runs, because the effects work from what is stored. A control
// without a number returns early and sets off nothing.
void OptionsEdit::Store(const OptionControl& control, int value) {
  if (control.choice != nullptr) {
    m_choices.*control.choice = value;
  } else if (control.number != nullptr) {
    m_model.Locked()->settings.*control.number = value;
  } else {
    return;
  }
  Follow(control);
}

void OptionsEdit::Follow(const OptionControl& control) {
  switch (control.effect) {
    case OptionEffect::kNone:
      break;
    case OptionEffect::kAutostart:
      m_effects.ApplyAutostart();
      break;
    case OptionEffect::kSchedulerSwitch: {
      // Reads back the value Store has just written. The scheduler is called only when its state
      // differs from the switch.
      const bool on = Number(control) == 1;
      if (!on && m_effects.SchedulerRunning()) {
        m_effects.StopScheduler();
      } else if (on && !m_effects.SchedulerRunning()) {
        m_effects.StartScheduler();
      }
      // A switch starts the schedule afresh: an interval typed before needs no second start.
      m_intervalChanged = false;
      break;
    }
    case OptionEffect::kSchedulerInterval:
      // Two stored changes in a row, say 4 and then 45, leave a single pending restart.
      m_intervalChanged = true;
      break;
    case OptionEffect::kDesktopChoice:
      m_effects.StoreDesktopChoices(m_choices);
      break;
  }
}

void OptionsEdit::Tick(const OptionControl& control, bool ticked) {
  Store(control, ticked ? 1 : 0);
}

// The radio buttons of a group share one setting, so storing this one's value also deselects the
// others: kPopUpsNever puts 2 into ShowPopUps.
void OptionsEdit::Choose(const OptionControl& radio) {
  Store(radio, radio.radioValue);
}

NumberEditOutcome OptionsEdit::TypeNumber(const OptionControl& control, std::string_view text) {
  NumberEditOutcome outcome = ReadNumberEdit(text, control.rule);
  // Typing the number that is stored already (as the correction of an edit does) changes
  // nothing, so it restarts nothing either.
  if (outcome.stored != Number(control)) {
    Store(control, outcome.stored);
  }
  return outcome;
}

// Text does not pass through Store, so an effect entered for a text control would not be run.
void OptionsEdit::TypeText(const OptionControl& control, std::string text) {
  if (control.text == nullptr) {
    return;
  }
  m_model.Locked()->settings.*control.text = std::move(text);
}

int OptionsEdit::Step(const OptionControl& control, int steps) {
  // The sum is formed in a wider type so that it cannot overflow an int. Since typing may exceed
  // the spin range, a stored 20000 with spinHigh 10000 and one step up becomes 20001 and is
  // clamped to 10000.
  const long long wanted = static_cast<long long>(Number(control)) + steps;
  const int stepped =
      static_cast<int>(std::clamp<long long>(wanted, control.spinLow, control.spinHigh));
  if (stepped != Number(control)) {
    Store(control, stepped);
  }
  return stepped;
}

void OptionsEdit::SettleSchedule() {
  if (!m_intervalChanged) {
    return;
  }
  // The mark is cleared before the switch is looked at, so a change made while scheduling is off
  // leaves no restart behind. The new interval itself stays stored.
  m_intervalChanged = false;
  if (m_model.Locked()->settings.Schedule != 1) {
    return;
  }
  if (m_effects.SchedulerRunning()) {
    m_effects.StopScheduler();
  }
  m_effects.StartScheduler();
}

void OptionsEdit::ApplyFont(FontRow row) {
  switch (row) {
    case FontRow::kTree:
      m_effects.ApplyTreeFont();
      break;
    case FontRow::kList:
      m_effects.ApplyListFonts();
      break;
    case FontRow::kBrowser:
      m_effects.ApplyBrowserFont();
      break;
  }
}

// The record is written first, because the font effects are called without a face or size.
void OptionsEdit::ChooseFace(FontRow row, std::string face) {
  m_model.Locked()->settings.*RowEntry(row).face = std::move(face);
  ApplyFont(row);
}

void OptionsEdit::ChooseFontSize(FontRow row, int size) {
  m_model.Locked()->settings.*RowEntry(row).size = size;
  ApplyFont(row);
}

// Unlike TypeNumber, this stores and applies the size even when it equals the stored one.
NumberEditOutcome OptionsEdit::TypeFontSize(FontRow row, std::string_view text) {
  NumberEditOutcome outcome = ReadNumberEdit(text, NumberEditRule::kFontSize);
  ChooseFontSize(row, outcome.stored);
  return outcome;
}

ColourChoice OptionsEdit::Colours() const {
  const auto m = m_model.Locked();
  return {RgbFromPacked(m->settings.ColorBackground), RgbFromPacked(m->settings.ColorEffect),
          m->settings.ColorScheme};
}

bool OptionsEdit::ChooseScheme(int number) {
  const std::optional<ColourChoice> chosen = ChooseColourScheme(number);
  if (!chosen) {
    return false;
  }
  {
    // The inner block ends the handle on the model before ApplyColours is called. Both colours and
    // the scheme number are written under one handle, so they change together.
    const auto m = m_model.Locked();
    m->settings.ColorBackground = PackedFromRgb(chosen->Background);
    m->settings.ColorEffect = PackedFromRgb(chosen->Effect);
    m->settings.ColorScheme = chosen->Scheme;
  }
  m_effects.ApplyColours(chosen->Background, chosen->Effect);
  return true;
}

void OptionsEdit::PickColour(ColourRole role, Rgb colour) {
  // Colours() gives up its own handle on returning, before the block below takes another.
  const ColourChoice picked = PickColourByHand(Colours(), role, colour);
  {
    const auto m = m_model.Locked();
    m->settings.ColorBackground = PackedFromRgb(picked.Background);
    m->settings.ColorEffect = PackedFromRgb(picked.Effect);
    m->settings.ColorScheme = picked.Scheme;
  }
  m_effects.ApplyColours(picked.Background, picked.Effect);
}

std::vector<LanguageChoice> OptionsEdit::Languages() const {
  return ListLanguages(m_programFolder);
}

int OptionsEdit::SelectedLanguage(const std::vector<LanguageChoice>& languages) const {
  return SelectedLanguageIndex(languages, m_texts);
}

// The file name is passed on only after a successful load; the caller gets the result either way.
LanguageChange OptionsEdit::ChooseLanguage(const LanguageChoice& language) {
  LanguageChange change = ChangeLanguage(m_texts, language.path);
  if (change.loaded) {
    m_effects.LanguageSwitched(change.fileName);
  }
  return change;
}

void OptionsEdit::CleanAllFeedsNow() {
  m_effects.FeedsCleaned(CleanAllNow(m_model));
}

void OptionsEdit::PruneHistoryNow() {
  // The handle lasts only for this statement, so it is gone when HistoryPruned runs.
  PruneBrowserHistory(m_model.Locked()->settings);
  m_effects.HistoryPruned();
}

}  // namespace quillhaven
