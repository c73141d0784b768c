/*
 * Drives an options editor and checks both ends of an edit: the settings left in the model and the
 * live effects that were asked for. The fixture gives the editor the model, a text service, a
 * temporary program folder and a recorder that turns its calls into a list of words, so one
 * comparison covers which effects ran, how often and in what order. Desktop choices bypass the
 * model and are read back from the recorder. State the editor asks for, such as a running
 * scheduler, has to be set in the recorder before the edit under test.
 */
#include "app/options/options_edit.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/reading/operations_fixture.h"
#include "app/texts/language_test_files.h"
#include "app/texts/text_service.h"

namespace quillhaven {
namespace {

// Records what the options set in motion.
class RecordingEffects : public OptionsEffects {
 public:
  // Answers from the flag that StartScheduler and StopScheduler change, so the editor sees its own
  // stops and starts. Queries like this one leave no entry in the call list.
  bool SchedulerRunning() const override { return running; }
  void StartScheduler() override {
    running = true;
    calls.push_back("start");
  }
  void StopScheduler() override {
    running = false;
    calls.push_back("stop");
  }
  void ApplyAutostart() override { calls.push_back("autostart"); }
  // The file name goes into the entry, so a test can tell which language was applied and not just
  // that one was.
  void LanguageSwitched(const std::string& fileName) override {
    calls.push_back("language " + fileName);
  }
  void ApplyTreeFont() override { calls.push_back("tree font"); }
  void ApplyListFonts() override { calls.push_back("list fonts"); }
  void ApplyBrowserFont() override { calls.push_back("browser font"); }
  // Both colours arrive together even when one was picked; they are kept beside the call list
  // because the entry itself names no values.
  void ApplyColours(Rgb background, Rgb effect) override {
    colours = {background, effect};
    calls.push_back("colours");
  }
  void FeedsCleaned(const FeedsChanged& changed) override {
    cleaned = changed;
    calls.push_back("cleaned");
  }
  void HistoryPruned() override { calls.push_back("history"); }
  // Reads back what StoreDesktopChoices last wrote, or what a test put into the field directly, so
  // a second editor can start from choices made earlier.
  DesktopChoices ReadDesktopChoices() const override { return stored; }
  void StoreDesktopChoices(const DesktopChoices& choices) override {
    stored = choices;
    calls.push_back("desktop");
  }

  bool running = false;
  std::vector<std::string> calls;
  std::pair<Rgb, Rgb> colours;
  FeedsChanged cleaned;
  DesktopChoices stored;
};

class OptionsEditTest : public test::OperationsTest {
 protected:
  // Returns a copy, taken while the temporary from Locked() still exists. The caller can then
  // compare fields at leisure without holding on to the model.
  Settings StoredSettings() const { return m_model.Locked()->settings; }

  test::TempFolder m_program;
  TextService m_texts;
  RecordingEffects m_effects;
  // Has to stay the last member: members are built in declaration order, and this one is built
  // from the texts, the effects and the folder's path above it. It is also destroyed first.
  OptionsEdit m_edit{m_model, m_texts, m_effects, m_program.Path()};
};

// One typed text and what becomes of it. The row keeps just the control's address, so the control
// has to outlive the parameter table.
struct TypedNumber {
  const OptionControl* control;
  const char* typed;
  int stored;
  const char* shown;  // nullptr: the typing stays as it is
};

class OptionsNumberTest : public OptionsEditTest,
                          public testing::WithParamInterface<TypedNumber> {};

// The stored number is checked twice, in the outcome of the typing and by asking the editor
// afterwards. The outcome carries a text only when the field has to be rewritten, as when "0"
// turns into "1".
TEST_P(OptionsNumberTest, StoresWhatTheRuleMakesOfTheTypedText) {
  const TypedNumber& c = GetParam();
  const OptionControl& control = *c.control;
  const NumberEditOutcome outcome = m_edit.TypeNumber(control, c.typed);
  EXPECT_EQ(outcome.stored, c.stored);
  EXPECT_EQ(m_edit.Number(control), c.stored);
  if (c.shown == nullptr) {
    EXPECT_FALSE(outcome.shownText.has_value());
  } else {
    EXPECT_EQ(outcome.shownText, std::optional<std::string>(c.shown));
  }
}

// Numbers out of range are not all treated alike. An empty minutes field and a timeout of "0" are
// raised to 1, but the port "70000", above the highest port 65535, becomes 8080 instead of being
// cut to the nearest limit. Accepted numbers leave the typing alone.
INSTANTIATE_TEST_SUITE_P(
    Controls, OptionsNumberTest,
    testing::Values(
        TypedNumber{&SettingControl(SchedulePageId::kMinutes), "", 1, "1"},
        TypedNumber{&SettingControl(SchedulePageId::kMinutes), "45", 45, nullptr},
        TypedNumber{&SettingControl(LimitationsPageId::kItems), "20000", 20000, nullptr},
        TypedNumber{&SettingControl(LimitationsPageId::kAgeDays), "0", 1, "1"},
        TypedNumber{&SettingControl(LimitationsPageId::kHistoryDays), "7", 7, nullptr},
        TypedNumber{&SettingControl(BrowserPageId::kPreviewCount), "12", 12, nullptr},
        TypedNumber{&SettingControl(ConnectionPageId::kTimeout), "0", 1, "1"},
        TypedNumber{&SettingControl(ConnectionPageId::kProxyPort), "70000", 8080, "8080"},
        TypedNumber{&SettingControl(ConnectionPageId::kProxyPort), "3128", 3128, nullptr},
        TypedNumber{&SettingControl(ConnectionPageId::kRefreshJobs), "8", 8, nullptr}));

TEST_F(OptionsEditTest, EveryKindOfControlWritesItsSettingAtOnce) {
  m_edit.Tick(SettingControl(LimitationsPageId::kLimitItems), true);
  m_edit.Choose(SettingControl(NotificationsPageId::kSoundWhenMinimised));
  m_edit.Choose(SettingControl(ConnectionPageId::kOwnProxy));
  m_edit.TypeText(SettingControl(ConnectionPageId::kProxyServer), "proxy.example.org");
  m_edit.TypeText(SettingControl(ConnectionPageId::kProxyPassword), "geheim");
  m_edit.Tick(SettingControl(BrowserPageId::kLinksInSameWindow), false);
  // Read once after all six edits, so an edit that disturbed the setting of an earlier one would
  // show here as well.
  const Settings s = StoredSettings();
  EXPECT_EQ(s.LimitFCount, 1);
  EXPECT_EQ(s.PlaySound, 1);
  EXPECT_EQ(s.UseProxy, 2);
  EXPECT_EQ(s.ProxyServer, "proxy.example.org");
  EXPECT_EQ(s.ProxyPass, "geheim");
  EXPECT_EQ(s.NavigateSameWnd, 0);
  EXPECT_TRUE(m_effects.calls.empty()) << "settings without a live effect set nothing in motion";
}

TEST_F(OptionsEditTest, TheDesktopChoicesGoToTheirOwnStore) {
  m_edit.Tick(SettingControl(BrowserPageId::kRemotePictures), false);
  EXPECT_EQ(m_effects.stored.LoadRemotePictures, 0);
  EXPECT_EQ(m_edit.TypeNumber(SettingControl(ConnectionPageId::kRefreshJobs), "4").stored, 4);
  // The 0 from the tick must survive the later store of the 4: both choices are written as one
  // record, so storing one may not reset the other.
  EXPECT_EQ(m_effects.stored, (DesktopChoices{0, 4}));
  // The spin buttons stop at the most the worker runs at once.
  m_effects.stored.RefreshJobs = kMaxRefreshJobs;
  // A second editor is built after the stored number was changed behind the first one's back. The
  // step upwards from the maximum then has to return the maximum, not one more.
  OptionsEdit reopened(m_model, m_texts, m_effects, m_program.Path());
  EXPECT_EQ(reopened.Step(SettingControl(ConnectionPageId::kRefreshJobs), 1), kMaxRefreshJobs);
}

TEST_F(OptionsEditTest, TheSchedulerSwitchFollowsTheBox) {
  // Without this the recorder would report a stopped scheduler, and unticking the box would have
  // nothing to stop.
  m_effects.running = true;
  const OptionControl& schedule = SettingControl(SchedulePageId::kScheduleOn);
  m_edit.Tick(schedule, false);
  EXPECT_FALSE(m_effects.running);
  m_edit.Tick(schedule, true);
  EXPECT_TRUE(m_effects.running);
  // The exact list also rules out a second stop or start for the same tick.
  EXPECT_EQ(m_effects.calls, (std::vector<std::string>{"stop", "start"}));
}

TEST_F(OptionsEditTest, ANewIntervalRestartsTheScheduleOnceWhenTheTypingSettles) {
  m_effects.running = true;
  const OptionControl& minutes = SettingControl(SchedulePageId::kMinutes);
  // Plays the typing of "120" digit by digit. Each stage is a valid interval in itself, so
  // restarting on valid input alone would restart three times.
  for (const char* typed : {"1", "12", "120"}) {
    (void)m_edit.TypeNumber(minutes, typed);
  }
  EXPECT_TRUE(m_effects.calls.empty()) << "no restart on every keystroke";
  m_edit.SettleSchedule();
  // The second call finds nothing left to settle. The single stop and start pair below proves that
  // the first call used up the pending change.
  m_edit.SettleSchedule();
  EXPECT_EQ(m_effects.calls, (std::vector<std::string>{"stop", "start"}));
  EXPECT_EQ(StoredSettings().ScheduleMinutes, 120);
}

TEST_F(OptionsEditTest, AnIntervalTypedWhileSchedulingIsOffStartsNothing) {
  m_edit.Tick(SettingControl(SchedulePageId::kScheduleOn), false);
  // Forgets whatever the untick recorded, so that the empty list further down speaks for the typed
  // interval alone.
  m_effects.calls.clear();
  (void)m_edit.TypeNumber(SettingControl(SchedulePageId::kMinutes), "5");
  m_edit.SettleSchedule();
  EXPECT_TRUE(m_effects.calls.empty());
  EXPECT_FALSE(m_effects.running);
}

// A setting, the value to give it, and the controls that are then usable or greyed out. The member
// pointer lets one loop write to different fields of the settings.
struct EnableCase {
  int Settings::*setting;
  int value;
  std::vector<OptionId> enabled;
  std::vector<OptionId> disabled;
};

TEST_F(OptionsEditTest, SettingsEnableTheControlsTheyGovern) {
  using N = NotificationsPageId;
  using L = LimitationsPageId;
  using B = BrowserPageId;
  using C = ConnectionPageId;
  // The rows build on each other, because the model is not reset between them. The last row
  // expects the sound file control to be enabled, which holds since the second row left PlaySound
  // at 0; after the first row's 2 it would be disabled.
  const EnableCase cases[] = {
      {&Settings::PlaySound,
       2,
       {N::kPopUpsAlways, N::kPopUpsWhenMinimised},
       {N::kSoundFileLabel, N::kSoundFile, N::kChooseSoundFile}},
      {&Settings::PlaySound, 0, {N::kSoundFileLabel, N::kSoundFile, N::kChooseSoundFile}, {}},
      {&Settings::Schedule, 0, {SchedulePageId::kScheduleOn}, {SchedulePageId::kMinutes}},
      {&Settings::LimitFCount, 1, {L::kItems}, {L::kAgeDays, L::kAgeByFetchDate}},
      {&Settings::ForceWeb, 1, {B::kAlwaysToWebPage}, {B::kWebPageWhenEmpty}},
      {&Settings::ShowPreview,
       0,
       {B::kShowPreview, B::kLinksInSameWindow},
       {B::kPreviewCount, B::kPreviewUnreadOnly}},
      {&Settings::UseProxy,
       1,
       {C::kDetectProxy},
       {C::kProxyServer, C::kProxyPort, C::kProxyUser, C::kProxyPassword}},
      {&Settings::UseProxy,
       2,
       {C::kProxyServer, C::kProxyPort, C::kProxyUser, C::kProxyPassword},
       {}},
      // The same number on another page is another control: 1051 is the sound file, the
      // preview count and the timeout.
      {&Settings::ShowPreview, 0, {N::kSoundFile, C::kTimeout}, {B::kPreviewCount}},
  };
  for (const EnableCase& c : cases) {
    // Writes straight into the model, past the editor, so IsEnabled has to work from the current
    // settings and not from the edits it has seen.
    m_model.Locked()->settings.*c.setting = c.value;
    for (const OptionId id : c.enabled) {
      EXPECT_TRUE(m_edit.IsEnabled(id)) << id.Number() << " with " << c.value;
    }
    for (const OptionId id : c.disabled) {
      EXPECT_FALSE(m_edit.IsEnabled(id)) << id.Number() << " with " << c.value;
    }
  }
}

TEST_F(OptionsEditTest, LiveSettingsReachTheRunningProgram) {
  m_edit.Tick(SettingControl(GeneralPageId::kAutostart), false);
  m_edit.ChooseFace(FontRow::kTree, "DejaVu Sans");
  m_edit.ChooseFontSize(FontRow::kList, 14);
  EXPECT_EQ(m_edit.TypeFontSize(FontRow::kBrowser, "17").stored, 17);
  // Each font row reaches its own effect, and a new face and a new size both count as a change.
  // The list follows the order of the four edits.
  EXPECT_EQ(m_effects.calls,
            (std::vector<std::string>{"autostart", "tree font", "list fonts", "browser font"}));
  const Settings s = StoredSettings();
  EXPECT_EQ(s.AutoStart, 0);
  EXPECT_EQ(s.TreeFont, "DejaVu Sans");
  EXPECT_EQ(s.ListSize, 14);
  EXPECT_EQ(s.BrowserSize, 17);
}

TEST_F(OptionsEditTest, ASchemeSetsBothColoursAndAHandPickedColourForgetsIt) {
  // Scheme 0 is refused: the call returns false and no colours are applied.
  EXPECT_FALSE(m_edit.ChooseScheme(0));
  EXPECT_TRUE(m_effects.calls.empty());
  ASSERT_TRUE(m_edit.ChooseScheme(4));
  EXPECT_EQ(m_effects.colours.first, (Rgb{215, 215, 197}));
  EXPECT_EQ(m_effects.colours.second, (Rgb{49, 106, 197}));
  EXPECT_EQ(StoredSettings().ColorScheme, 4);
  // Changes one of the two colours. The background of scheme 4 must be handed on unchanged, while
  // the stored scheme number gives way to kHandPickedScheme.
  m_edit.PickColour(ColourRole::kEffect, Rgb{10, 20, 30});
  EXPECT_EQ(m_effects.colours.first, (Rgb{215, 215, 197}));
  EXPECT_EQ(m_effects.colours.second, (Rgb{10, 20, 30}));
  const Settings s = StoredSettings();
  EXPECT_EQ(s.ColorScheme, kHandPickedScheme);
  EXPECT_EQ(s.ColorEffect, PackColour(10, 20, 30));
}

TEST_F(OptionsEditTest, OnlyALanguageThatLoadsIsRememberedAndApplied) {
  const std::filesystem::path folder = m_program / "languages";
  std::filesystem::create_directories(folder);
  std::vector<std::string> lines = test::ValidHeader();
  lines.insert(lines.end(), {"", "[quillhaven::23 texts]", "28001=Blue"});
  test::WriteFile(folder / "te-st.lng", test::JoinLines(lines));
  // Holds the same valid lines as the first file, so when it fails to load later, the cause can
  // only be that it was removed.
  test::WriteFile(folder / "zz-gone.lng", test::JoinLines(lines));
  const std::vector<LanguageChoice> languages = m_edit.Languages();
  // Stops the test on a wrong count, since both entries are indexed below.
  ASSERT_EQ(languages.size(), 2u);
  EXPECT_EQ(m_edit.SelectedLanguage(languages), 0);

  EXPECT_TRUE(m_edit.ChooseLanguage(languages[0]).loaded);
  EXPECT_EQ(m_effects.calls, (std::vector<std::string>{"language te-st.lng"}));
  // A file gone since the list was filled: the German texts come back, nothing is remembered.
  std::filesystem::remove(languages[1].path);
  EXPECT_FALSE(m_edit.ChooseLanguage(languages[1]).loaded);
  // Still the one entry from the first choice: a failed load reports no switch.
  EXPECT_EQ(m_effects.calls.size(), 1u);
  EXPECT_FALSE(m_texts.HasLanguage());
}

TEST_F(OptionsEditTest, PruningTheHistoryDropsOldPagesAndRefillsTheList) {
  {
    // The locked model is held for this block only and let go before PruneHistoryNow needs it.
    // Addresses and times are parallel lists, matched by position: the first page is stamped with
    // the present minute, the second lies far beyond the ten days.
    const auto m = m_model.Locked();
    m->settings.LimitBH = 1;
    m->settings.LimitBHDays = 10;
    m->settings.HistoryUrls = {"https://new.example/", "https://old.example/"};
    m->settings.HistoryTimes = {FormatDate(Now(), "%Y-%m-%d %H:%M"), "2001-01-01 10:00"};
  }
  m_edit.PruneHistoryNow();
  EXPECT_EQ(StoredSettings().HistoryUrls, (std::vector<std::string>{"https://new.example/"}));
  EXPECT_EQ(m_effects.calls, (std::vector<std::string>{"history"}));
}

TEST_F(OptionsEditTest, CleaningUpAppliesTheRulesAndHandsOnWhatChanged) {
  const int group = NewGroup("Technik");
  const FeedPosition many = AddFeed(group, "Viele", test::Items({{1}, {2}, {3}}));
  const FeedPosition few = AddFeed(group, "Wenige", test::Items({{4}}));
  // Taken before the cleaning, to prove afterwards that the feed with a single item, already
  // within the limit of one, was left alone on disk.
  const auto fewTime = std::filesystem::last_write_time(StorePath(few));
  m_model.Locked()->settings.LimitFCount = 1;
  m_model.Locked()->settings.LimitFCountNumber = 1;
  m_edit.CleanAllFeedsNow();
  // One report covers the whole run, although two feeds were looked at.
  EXPECT_EQ(m_effects.calls, (std::vector<std::string>{"cleaned"}));
  EXPECT_EQ(Stored(many).CountActive(), 1u);
  EXPECT_EQ(std::filesystem::last_write_time(StorePath(few)), fewTime)
      << "an unchanged store file is not written again";
}

TEST(FaceListSelection, PrefersTheStoredFaceThenItsStandInThenTheFirst) {
  const std::vector<std::string> faces = {"C059", "DejaVu Sans", "DejaVu Sans Mono",
                                          "Liberation Sans"};
  EXPECT_EQ(FaceListSelection(faces, "DejaVu Sans"), 1);
  EXPECT_EQ(FaceListSelection(faces, "Liberation"), 3);
  EXPECT_EQ(FaceListSelection(faces, "Arial", "Liberation Sans"), 3);
  EXPECT_EQ(FaceListSelection(faces, "Arial", "Comic"), 0);
  EXPECT_EQ(FaceListSelection({}, "Arial"), -1);
}

}  // namespace
}  // namespace quillhaven
