#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillhaven {

// A language file written from a model file, or what kept a line from being written.
struct LanguageFileDraft {
  std::string bytes;
  std::vector<std::string> problems;  // one line each, naming the section and the key

  bool Complete() const { return problems.empty(); }
};

// What a language file made from a model says in place of the model's own texts.
struct LanguageFileTexts {
  std::string_view language;     // "language=" and "languagelocal="
  std::string_view languageIds;  // "languageid=", e.g. "0407;0807"
  std::string_view comment;      // replaces the model's comment lines before its first section
  // The text of a key in a section (sections count from 0), or nothing when there is none.
  std::function<std::optional<std::string_view>(std::size_t section, int key)> text;
};

// Writes a language file with the model's layout: its header with the language and its ids
// replaced, and the same sections with the same keys in the same order, each key given the text
// `texts` names for it. Line breaks are written as "\n"; trailing blanks, which the reader drops
// anyway, are left out. A key without a text, or a text the format cannot carry (a leading white
// space, a line end other than a line break, a backslash before "n"), is a problem, and
// the draft is then not to be written.
[[nodiscard]] LanguageFileDraft TranslateLanguageFile(std::string_view model,
                                                      const LanguageFileTexts& texts);

// The German language file from the English one: the built-in German texts in the text section
// and the German window texts in the window sections, so that German can be chosen again after
// another language.
[[nodiscard]] LanguageFileDraft MakeGermanLanguageFile(std::string_view english);

}  // namespace quillhaven
