#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/texts/language_file.h"
#include "app/texts/text_service.h"

namespace quillhaven {

class Log;

inline constexpr const char* kLanguageFolderName = "languages";
inline constexpr const char* kLanguageFileExtension = ".lng";
inline constexpr const char* kDefaultLanguageFileName = "en-en.lng";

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

}  // namespace quillhaven
