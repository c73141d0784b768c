/*
 * Rewrites a model language file line by line, keeping its layout and exchanging its texts.
 * MakeGermanLanguageFile supplies the German header values and GermanTableText as the lookup.
 * TranslateLanguageFile counts the sections, asks the lookup for the text of each numeric key and
 * has EntryValue put it into file form. An entry that fails on the way keeps the model's line and
 * adds a problem to the draft, so Complete() must be checked before the bytes are used.
 */
#include "app/texts/german_language_file.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "app/texts/language_file.h"
#include "app/texts/text_service.h"
#include "app/texts/texts.h"
#include "app/texts/window_texts.h"
#include "base/text.h"

namespace quillhaven {

namespace {

// The "=" belongs to each key: without it, the prefix test for "language" would also match the
// "languageid=" and "languagelocal=" lines.
constexpr std::string_view kLanguageKey = "language=";
constexpr std::string_view kLanguageLocalKey = "languagelocal=";
constexpr std::string_view kLanguageIdKey = "languageid=";

bool IsSectionLine(std::string_view line) {
  const std::string lower = AsciiLower(line);
  return line.starts_with('[') && lower.find(kLanguageMarker) != std::string::npos;
}

// The whole key must be a number that fits an int: "12" is read, while "12a", "+12" and an empty
// key give nothing.
std::optional<int> ReadKey(std::string_view key) {
  int number = 0;
  const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
  if (key.empty() || error != std::errc() || end != key.data() + key.size()) {
    return std::nullopt;
  }
  return number;
}

// The text as an entry's value, or nothing when the reader would not give it back.
std::optional<std::string> EntryValue(std::string_view text) {
  text = TrimEnd(text, kBlank);
  if (!text.empty() && kCWhiteSpace.find(text.front()) != std::string_view::npos) {
    return std::nullopt;
  }
  std::string value;
  value.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A backslash before "n" in the text itself would look the same as the "\n" written below for
    // a line break, so such a text is refused.
    if (c == '\r' || (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n')) {
      return std::nullopt;
    }
    if (c == '\n') {
      value += "\\n";
    } else {
      value += c;
    }
  }
  return value;
}

std::string Where(std::size_t section, std::string_view key) {
  return "section " + std::to_string(section) + ", key " + std::string(key);
}

// The text section is searched by entry number in Texts(); the other sections take their texts
// from GermanWindowText.
std::optional<std::string_view> GermanTableText(std::size_t section, int key) {
  if (section == static_cast<std::size_t>(kLanguageTextSection)) {
    const auto texts = Texts();
    const auto found = std::find_if(texts.begin(), texts.end(),
                                    [key](const TextEntry& entry) { return entry.number == key; });
    if (found == texts.end()) {
      return std::nullopt;
    }
    return found->germanDefault;
  }
  return GermanWindowText(static_cast<int>(section), key);
}

}  // namespace

LanguageFileDraft TranslateLanguageFile(std::string_view model, const LanguageFileTexts& texts) {
  LanguageFileDraft draft;
  std::optional<std::size_t> section;  // none before the first section line
  while (!model.empty()) {
    const std::size_t end = model.find('\n');
    const std::string_view line = model.substr(0, end);
    // A last line without a line break leaves `end` at npos; removing the whole rest then ends the
    // loop.
    model.remove_prefix(end == std::string_view::npos ? model.size() : end + 1);
    // Starts as a copy, so lines that no branch below replaces, such as blank lines and comments
    // inside sections, pass unchanged.
    std::string out(line);
    if (IsSectionLine(line)) {
      // The first section line gives 0, each later one adds 1. The lookup depends on this count,
      // so the model's section order must match the numbering it uses.
      section = section ? *section + 1 : 0;
    } else if (!section) {
      if (line.starts_with(kLanguageKey)) {
        out = std::string(kLanguageKey) + std::string(texts.language);
      } else if (line.starts_with(kLanguageLocalKey)) {
        out = std::string(kLanguageLocalKey) + std::string(texts.language);
      } else if (line.starts_with(kLanguageIdKey)) {
        out = std::string(kLanguageIdKey) + std::string(texts.languageIds);
      } else if (line.starts_with(';')) {
        out = std::string(texts.comment);
      }
    } else if (const std::size_t equals = line.find('=');
               equals != std::string_view::npos && !line.starts_with(';')) {
      const std::string_view key = Trim(line.substr(0, equals), kBlank);
      const std::optional<int> number = ReadKey(key);
      // Each step runs only if the one before gave a result, so the tests below report the first
      // step that failed. `texts.text` must be set, since calling an empty std::function throws.
      const std::optional<std::string_view> text =
          number ? texts.text(*section, *number) : std::nullopt;
      const std::optional<std::string> value = text ? EntryValue(*text) : std::nullopt;
      if (!number) {
        draft.problems.push_back(Where(*section, key) + ": the key is no number");
      } else if (!text) {
        draft.problems.push_back(Where(*section, key) + ": no text");
      } else if (!value) {
        draft.problems.push_back(Where(*section, key) + ": the file cannot hold the text");
      } else {
        out = std::string(key) + "=" + *value;
      }
    }
    draft.bytes += out;
    // The break is added only where the model had one, so a last line without it stays that way.
    if (end != std::string_view::npos) {
      draft.bytes += '\n';
    }
  }
  return draft;
}

LanguageFileDraft MakeGermanLanguageFile(std::string_view english) {
  const LanguageFileTexts german{
      .language = "Deutsch",
      .languageIds = "0407;0807;0c07;1007;1407",
      .comment =
          "; Quillhaven-Texte auf Deutsch, aus den eingebauten Texten erzeugt "
          "(tools/make_german_language). Die Abschnitte zählen ab 0 in ihrer Reihenfolge.",
      .text = GermanTableText,
  };
  return TranslateLanguageFile(english, german);
}

}  // namespace quillhaven
