#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "app/texts/language_file.h"

namespace quillhaven {

// Language dialog numbers: the section of a language file that retexts a window.
inline constexpr int kDialogOptionsGeneral = 0;
inline constexpr int kDialogOptionsNotifications = 1;
inline constexpr int kDialogOptionsLimitations = 2;
inline constexpr int kDialogOptionsBrowser = 3;
inline constexpr int kDialogOptionsFont = 4;
inline constexpr int kDialogOptionsStyle = 5;
inline constexpr int kDialogOptionsSchedule = 6;
inline constexpr int kDialogOptionsConnection = 7;
inline constexpr int kDialogNavigationPane = 8;
inline constexpr int kDialogWizardOwnFeeds = 9;  // CWizardOPML4
inline constexpr int kDialogNewFeed = 10;
inline constexpr int kDialogNewGroup = 11;
inline constexpr int kDialogFeedProperties = 12;
inline constexpr int kDialogFeedGeneral = 13;
inline constexpr int kDialogFeedAuthentication = 14;
inline constexpr int kDialogGroupProperties = 15;
inline constexpr int kDialogGroupGeneral = 16;
inline constexpr int kDialogGroupPage2 = 17;
inline constexpr int kDialogWizardWelcome = 20;  // CWizardOPML1
inline constexpr int kDialogWizardLists = 21;    // CWizardOPML2
inline constexpr int kDialogWizardFinish = 22;   // CWizardOPML3
// The section of texts looked up by text number.
inline constexpr int kLanguageTextSection = 23;
// The control id whose entry is a window's own caption.
inline constexpr int kCaptionControlId = 0;

// The two texts of the About box that name the translator.
struct TranslatorCredit {
  std::string name;
  std::string contact;
};

// Which contact stands in when the language names no translator: start-up names the support
// address, a change in the options names the web site.
enum class CreditForm { kStartUp, kOptions };

// The active language and the lookups of every text. The UI thread replaces the language while
// the refresh worker may look texts up, so the language is swapped as a whole under a lock and
// every lookup works on the language it found.
class TextService {
 public:
  TextService() = default;
  TextService(const TextService&) = delete;
  TextService& operator=(const TextService&) = delete;

  void SetLanguage(std::shared_ptr<const Language> language);
  std::shared_ptr<const Language> CurrentLanguage() const;
  bool HasLanguage() const { return CurrentLanguage() != nullptr; }

  // Drops the active language and loads the file; on failure no language stays active, so every
  // text is the German one. Returns whether the file loaded.
  bool LoadLanguage(const std::filesystem::path& path);

  // The text of that number from the language's text section, else its German default.
  std::string Text(int number) const;
  // The locale the texts are written for ("de_DE" for the built-in German texts), for what
  // follows the language: collation, Qt's own texts.
  std::string LocaleName() const;
  // The same with a default given by the caller, for texts outside the table.
  std::string Text(int number, std::string_view germanDefault) const;
  // The entry for a window's control (0: its caption) in the section of its language dialog
  // number; nothing when no language is active or the entry is missing, so the window keeps its
  // own text.
  std::optional<std::string> WindowText(int dialogNumber, int controlId) const;
  TranslatorCredit Credit(CreditForm form) const;

 private:
  mutable std::mutex m_mutex;
  std::shared_ptr<const Language> m_language;
};

}  // namespace quillhaven
