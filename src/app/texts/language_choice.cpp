/*
 * Finds the language files below the program folder, lists them for selection and decides which
 * one becomes active. The language list and the start-up search share one sorted header scan, so
 * the first file that matches at start-up is also the first in list order. Nothing is kept here
 * between calls: the active language lives in TextService, and loading goes through its
 * LoadLanguage. That call drops the old language before it tries the new file, so the path and the
 * translator credit are read from the service after the load.
 */
#include "app/texts/language_choice.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "app/texts/language_id.h"
#include "base/log.h"
#include "base/text.h"

namespace quillhaven {

namespace {

bool HasExtensionLng(const std::filesystem::path& path) {
  return AsciiLower(path.extension().string()) == kLanguageFileExtension;
}

}  // namespace

std::filesystem::path LanguageFolder(const std::filesystem::path& programFolder) {
  return programFolder / kLanguageFolderName;
}

std::vector<std::pair<LanguageHeader, std::filesystem::path>> ReadLanguageHeaders(
    const std::filesystem::path& programFolder) {
  std::vector<std::pair<LanguageHeader, std::filesystem::path>> headers;
  try {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // A missing or unreadable folder sets `error` here, the loop is skipped and the result is an
    // empty list.
    std::filesystem::directory_iterator entry(LanguageFolder(programFolder), error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
      // Kept apart from `error`, so an entry whose type cannot be read is skipped without ending
      // the listing.
      std::error_code typeError;
      if (entry->is_regular_file(typeError) && HasExtensionLng(entry->path())) {
        files.push_back(entry->path());
      }
    }
    // Windows lists a folder by name regardless of letter case; a plain Linux listing has no order.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
      const std::string nameA = a.filename().string();
      const std::string nameB = b.filename().string();
      const std::string lowerA = AsciiLower(nameA);
      const std::string lowerB = AsciiLower(nameB);
      // Names that differ only in letter case are ordered by their exact bytes, "A.lng" before
      // "a.lng"; without this the sort would treat them as equal and their order could vary.
      return lowerA != lowerB ? lowerA < lowerB : nameA < nameB;
    });
    for (const auto& file : files) {
      LanguageHeader header = ReadLanguageHeader(file);
      if (header.valid) {
        headers.emplace_back(std::move(header), file);
      }
    }
  } catch (...) {
    // What was read so far stays usable.
  }
  return headers;
}

std::vector<LanguageChoice> ListLanguages(const std::filesystem::path& programFolder) {
  std::vector<LanguageChoice> choices;
  for (auto& [header, path] : ReadLanguageHeaders(programFolder)) {
    if (!header.languageLocal.empty()) {
      choices.push_back({std::move(header.languageLocal), std::move(path)});
    }
  }
  return choices;
}

int SelectedLanguageIndex(const std::vector<LanguageChoice>& choices, const TextService& texts) {
  if (choices.empty()) {
    return -1;
  }
  // The match is by display name, not by path, so of two files with the same name the first is
  // selected.
  if (const auto language = texts.CurrentLanguage()) {
    for (std::size_t i = 0; i < choices.size(); ++i) {
      if (choices[i].displayName == language->Header().languageLocal) {
        return static_cast<int>(i);
      }
    }
  }
  return 0;
}

StartupLanguage ChooseStartupLanguage(TextService& texts,
                                      const std::filesystem::path& programFolder,
                                      std::string_view storedChoice, unsigned userLanguageId,
                                      const Log& log) {
  try {
    bool loaded = false;
    // The stored choice is a bare file name; anything before a separator is dropped, so it can
    // only name a file of the language folder.
    const std::size_t separator = storedChoice.find_last_of("\\/");
    // "old/de-de.lng" becomes "de-de.lng", while "old/" leaves an empty name and the stored choice
    // is passed over.
    const std::string_view name =
        separator == std::string_view::npos ? storedChoice : storedChoice.substr(separator + 1);
    if (!name.empty() && name != "." && name != "..") {
      const std::filesystem::path stored = LanguageFolder(programFolder) / std::string(name);
      std::error_code error;
      // Tested before loading because LoadLanguage gives up the active language even when the file
      // turns out to be unusable.
      if (std::filesystem::exists(stored, error)) {
        loaded = texts.LoadLanguage(stored);
      }
    }
    if (!loaded && userLanguageId != 0) {
      for (const auto& [header, path] : ReadLanguageHeaders(programFolder)) {
        if (header.Serves(userLanguageId)) {
          loaded = texts.LoadLanguage(path);
          // Only the first serving file is tried. If its header is valid but the load fails, for
          // instance because the file is too large, the default below is next, not another serving
          // file.
          break;
        }
      }
    }
    // The built-in texts are German: a German user whom no file serves keeps them rather than
    // falling back to English.
    if (!loaded && !IsGermanLanguageId(userLanguageId)) {
      texts.LoadLanguage(LanguageFolder(programFolder) / kDefaultLanguageFileName);
    }
  } catch (...) {
    log.WriteLog(kLogInitLanguage);
  }
  StartupLanguage result;
  if (const auto language = texts.CurrentLanguage()) {
    result.path = language->Path();
  }
  result.credit = texts.Credit(CreditForm::kStartUp);
  return result;
}

LanguageChange ChangeLanguage(TextService& texts, const std::filesystem::path& path) {
  LanguageChange change;
  // A failed load leaves no language active, so `fileName` stays empty and the credit below names
  // the maker in place of a translator.
  change.loaded = texts.LoadLanguage(path);
  if (change.loaded) {
    change.fileName = path.filename().string();
  }
  change.credit = texts.Credit(CreditForm::kOptions);
  return change;
}

std::string ActiveLanguageCode(const TextService& texts) {
  const std::shared_ptr<const Language> language = texts.CurrentLanguage();
  if (language == nullptr) {
    return "de";
  }
  // The ids are tried in the order the file lists them; the first one with a code decides, and the
  // result is empty if none has one.
  for (const unsigned id : language->Header().languageIds) {
    if (const std::string_view code = LanguageCodeOfId(id); !code.empty()) {
      return std::string(code);
    }
  }
  return {};
}

}  // namespace quillhaven
