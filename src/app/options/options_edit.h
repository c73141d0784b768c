#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/look/colour.h"
#include "app/look/colour_scheme.h"
#include "app/options/option_controls.h"
#include "app/options/options_ids.h"
#include "app/reading/feed_items_change.h"
#include "app/settings/number_edit.h"
#include "app/settings/settings.h"
#include "app/settings/settings_store.h"
#include "app/texts/language_choice.h"

namespace quillhaven {

class SharedModel;
class TextService;

// One entry of the dialog's page list.
struct OptionsPageEntry {
  OptionsPage page;
  int textNumber;    // the entry's text
  int dialogNumber;  // the language file's section that retexts the page
  std::string_view icon;
};

// The entries in list order: "Zeitplaner" comes second, although its section number is 6.
[[nodiscard]] std::span<const OptionsPageEntry> OptionsPageEntries();
[[nodiscard]] const OptionsPageEntry& PageEntry(OptionsPage page);

// The desktop choices as the store holds them, with their defaults where it holds none.
[[nodiscard]] DesktopChoices StoredDesktopChoices(const SettingsStore& store);
void WriteDesktopChoices(SettingsStore& store, const DesktopChoices& choices);

// The rows of the "Schriftart" page.
enum class FontRow { kTree, kList, kBrowser };
struct FontRowEntry {
  FontRow row;
  FontPageId label;
  FontPageId faces;
  FontPageId sizes;
  std::string Settings::*face;
  int Settings::*size;
};
[[nodiscard]] std::span<const FontRowEntry> FontRows();
// The sizes the size lists offer.
inline constexpr std::array<int, 16> kFontSizeChoices = {8,  9,  10, 11, 12, 14, 16, 18,
                                                         20, 22, 24, 26, 28, 36, 48, 72};
// The face entry a list selects on opening: the first whose name begins with the stored face,
// else the one named like the face the desktop draws in its place (`substitute`), else the first;
// -1 for an empty list.
[[nodiscard]] int FaceListSelection(std::span<const std::string> faces, std::string_view stored,
                                    std::string_view substitute = {});

// What the options change in the running program. The desktop program does it with its windows;
// tests record it.
class OptionsEffects {
 public:
  virtual ~OptionsEffects() = default;
  virtual bool SchedulerRunning() const = 0;
  virtual void StartScheduler() = 0;
  virtual void StopScheduler() = 0;
  // Writes or removes the session's autostart entry after the stored setting.
  virtual void ApplyAutostart() = 0;
  // A language was loaded: remember the file's name and retext every window and page.
  virtual void LanguageSwitched(const std::string& fileName) = 0;
  virtual void ApplyTreeFont() = 0;
  // The group view and the article list.
  virtual void ApplyListFonts() = 0;
  // The shown page is made again and the welcome page rebuilt.
  virtual void ApplyBrowserFont() = 0;
  // The windows' and pages' colours.
  virtual void ApplyColours(Rgb background, Rgb effect) = 0;
  // After every feed was cleaned: the tree is rebuilt and the right-hand view shown again.
  virtual void FeedsCleaned(const FeedsChanged& changed) = 0;
  // After the browser history was pruned: the address box's list is filled again.
  virtual void HistoryPruned() = 0;
  virtual DesktopChoices ReadDesktopChoices() const = 0;
  virtual void StoreDesktopChoices(const DesktopChoices& choices) = 0;
};

// Which controls a setting switches: a control is enabled while the setting holds `value`
// (or, with `unlessValue`, anything but it).
struct OptionEnableRule {
  OptionId control;
  int Settings::*setting;
  int value;
  bool unlessValue = false;
};
[[nodiscard]] std::span<const OptionEnableRule> OptionEnableRules();

// The settings edit behind the options pages: each change is written into the settings record at
// once and its live effect applied. The configuration file is written at the main window's next
// save point; nothing here validates beyond the number rules or shows a message.
class OptionsEdit {
 public:
  OptionsEdit(SharedModel& model, TextService& texts, OptionsEffects& effects,
              std::filesystem::path programFolder);

  // The record as it stands, for filling the pages.
  [[nodiscard]] Settings Current() const;
  [[nodiscard]] DesktopChoices CurrentChoices() const { return m_choices; }

  // The stored number of a check box, radio group or number edit.
  [[nodiscard]] int Number(const OptionControl& control) const;
  [[nodiscard]] std::string Text(const OptionControl& control) const;
  // Whether a control is enabled by the settings as they stand; controls no rule names always
  // are.
  [[nodiscard]] bool IsEnabled(OptionId control) const;

  void Tick(const OptionControl& control, bool ticked);
  void Choose(const OptionControl& radio);
  // The typed text of a number edit: what was stored and what the edit must show.
  [[nodiscard]] NumberEditOutcome TypeNumber(const OptionControl& control, std::string_view text);
  void TypeText(const OptionControl& control, std::string text);
  // The spin buttons: one step within the spin's range from the stored number; the new number.
  [[nodiscard]] int Step(const OptionControl& control, int steps);

  // A changed interval restarts a running schedule once, when the typing has settled (or the
  // dialog closes); nothing happens while scheduling is off.
  void SettleSchedule();
  [[nodiscard]] bool ScheduleRestartPending() const { return m_intervalChanged; }

  // Fonts: a face chosen from the list, a size chosen from the list or typed.
  void ChooseFace(FontRow row, std::string face);
  void ChooseFontSize(FontRow row, int size);
  [[nodiscard]] NumberEditOutcome TypeFontSize(FontRow row, std::string_view text);

  // Colours: a scheme from the list (nothing for a number that names none), or one colour picked
  // by hand.
  bool ChooseScheme(int number);
  void PickColour(ColourRole role, Rgb colour);
  [[nodiscard]] ColourChoice Colours() const;

  // The language files offered, and the entry to select (-1: none qualifies).
  [[nodiscard]] std::vector<LanguageChoice> Languages() const;
  [[nodiscard]] int SelectedLanguage(const std::vector<LanguageChoice>& languages) const;
  // Loads the chosen file; on success the choice is remembered and every window retexted. A file
  // that fails leaves the built-in German texts active and remembers nothing.
  LanguageChange ChooseLanguage(const LanguageChoice& language);

  // "Jetzt alle aufräumen" and "Jetzt aufräumen".
  void CleanAllFeedsNow();
  void PruneHistoryNow();

 private:
  void Store(const OptionControl& control, int value);
  void Follow(const OptionControl& control);
  void ApplyFont(FontRow row);

  SharedModel& m_model;
  TextService& m_texts;
  OptionsEffects& m_effects;
  std::filesystem::path m_programFolder;
  DesktopChoices m_choices;
  bool m_intervalChanged = false;
};

}  // namespace quillhaven
