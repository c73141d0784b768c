#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillhaven {

class Log;

inline constexpr const char* kLanguageFolderName = "languages";
inline constexpr const char* kLanguageFileExtension = ".lng";
inline constexpr const char* kDefaultLanguageFileName = "en-en.lng";
// Marks the body of a language file and every section line; compared in any letter case.
inline constexpr std::string_view kLanguageMarker = "quillhaven::";
inline constexpr std::size_t kLanguageHeaderBytes = 2000;
// Lines up to this one never hold texts; a file may use them for its header.
inline constexpr int kLanguageSkippedLines = 8;
inline constexpr std::size_t kMaxLanguageSections = 100;
// The header's version, dots removed, must be above this.
inline constexpr long long kLanguageMinimumVersion = 102;
inline constexpr std::size_t kLanguageHeaderValueMax = 255;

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

// The header of a language file.
struct LanguageHeader {
  bool valid = false;  // all six keys present and the version above 102
  std::string language;
  std::string languageLocal;  // the display name in the language lists
  std::string translatorName;
  std::string translatorEmail;
  std::string versionText;            // as written
  long long version = 0;              // dots removed, read as a decimal number
  std::vector<unsigned> languageIds;  // Windows language identifiers, e.g. 0x0407
  std::string fileName;               // without folder

  bool Serves(unsigned languageId) const;
};

// Reads the header from the first 2000 bytes of the file. A file that cannot be read gives an
// invalid header; never throws.
LanguageHeader ReadLanguageHeader(const std::filesystem::path& path);

// A language file in memory: its header, its path and the entries of each section.
class Language {
 public:
  // Reads the body from the whole file's bytes.
  Language(LanguageHeader header, std::filesystem::path path, std::string_view bytes);

  const LanguageHeader& Header() const { return m_header; }
  const std::filesystem::path& Path() const { return m_path; }
  std::size_t SectionCount() const { return m_sections.size(); }

  // The value of a key in a section, keys compared without regard to letter case.
  std::optional<std::string> Entry(std::size_t section, std::string_view key) const;
  std::optional<std::string> Entry(std::size_t section, int key) const;

 private:
  LanguageHeader m_header;
  std::filesystem::path m_path;
  // Per section: lower-cased key -> value.
  std::vector<std::unordered_map<std::string, std::string>> m_sections;
};

// Reads a language file; nullptr when the file is not a valid language file or cannot be read.
// Never throws.
std::shared_ptr<const Language> LoadLanguageFile(const std::filesystem::path& path);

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

// One entry of the language lists.
struct LanguageChoice {
  std::string displayName;
  std::filesystem::path path;
};

// The folder of the language files below the program folder.
std::filesystem::path LanguageFolder(const std::filesystem::path& programFolder);
// The headers of the valid ".lng" files of the language folder, by file name. Never throws.
std::vector<std::pair<LanguageHeader, std::filesystem::path>> ReadLanguageHeaders(
    const std::filesystem::path& programFolder);
// The valid language files with a display name, by file name (the order a Windows folder listing
// gives, made stable here). Never throws.
std::vector<LanguageChoice> ListLanguages(const std::filesystem::path& programFolder);
// The entry to select first: the one named like the active language, else 0; -1 for no entries.
int SelectedLanguageIndex(const std::vector<LanguageChoice>& choices, const TextService& texts);

// Whether a Windows language identifier names German (any country).
bool IsGermanLanguageId(unsigned languageId);

// What start-up chose.
struct StartupLanguage {
  std::filesystem::path path;  // empty: no language file, the texts are German
  TranslatorCredit credit;
};

// Chooses and loads the language at start-up: the stored choice (a file name), else the first
// valid file serving the user's language, else "en-en.lng" unless the user speaks German, who keeps
// the built-in German texts. A failure is logged; start-up goes on.
StartupLanguage ChooseStartupLanguage(TextService& texts,
                                      const std::filesystem::path& programFolder,
                                      std::string_view storedChoice, unsigned userLanguageId,
                                      const Log& log);

// The result of choosing another language in the options or the wizard.
struct LanguageChange {
  bool loaded = false;
  std::string fileName;  // the value to remember when loaded
  TranslatorCredit credit;
};
LanguageChange ChangeLanguage(TextService& texts, const std::filesystem::path& path);

// The Windows language identifier for a POSIX locale name such as "de_AT.UTF-8"; 0 when unknown.
unsigned UserLanguageIdFromLocale(const char* localeName);
// The user's language from LC_ALL, LC_MESSAGES or LANG, the first one set; 0 when unknown.
unsigned UserLanguageId();

}  // namespace quillhaven
