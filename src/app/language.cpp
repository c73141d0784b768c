/*
 * Loads translation files and serves their texts, with built-in German texts as the fallback.
 * LoadLanguageFile checks header and size, then constructs a Language, which splits the file into
 * sections of key and text. TextService keeps the current one behind a mutex and hands out shared
 * pointers, so a reader can go on using a language that has just been replaced. At start-up
 * UserLanguageId turns the locale variables into a Windows language ID, and ChooseStartupLanguage
 * tries the stored choice, then a file serving that ID, then the default file.
 */
#include "app/language.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <system_error>
#include <utility>

#include "app/texts.h"
#include "base/decimal_text.h"
#include "base/file_io.h"
#include "base/log.h"
#include "base/text.h"
#include "base/utf8.h"

namespace quillhaven {

namespace {

// Larger files are no language files; reading them whole would only waste memory.
constexpr std::uintmax_t kMaxLanguageFileBytes = 8u * 1024u * 1024u;

// Compares letter by letter without regard to ASCII case, and accepts the marker anywhere in the
// line.
bool ContainsMarker(std::string_view line) {
  const auto found =
      std::search(line.begin(), line.end(), kLanguageMarker.begin(), kLanguageMarker.end(),
                  [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
  return found != line.end();
}

// Calls visit(lineNumber, line) for each line, numbered from 1, without its line end (LF or
// CR LF) and without leading and trailing blanks. visit returns false to stop.
template <typename Visit>
void ForEachLine(std::string_view bytes, Visit visit) {
  int number = 0;
  // A final line end adds no empty line: "a\nb\n" gives two calls, "a\n\nb" gives three.
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (number < INT_MAX) {
      ++number;
    }
    if (!visit(number, Trim(line, kBlank))) {
      return;
    }
  }
}

// A mark left in place would become part of the first line, and a header key there would no longer
// match at the line's start.
std::string_view SkipByteOrderMark(std::string_view bytes) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (bytes.substr(0, kBom.size()) == kBom) {
    bytes.remove_prefix(kBom.size());
  }
  return bytes;
}

// Language files written on Windows are in its Western code page; ours are UTF-8. Text that is not
// UTF-8 is taken as Windows-1252 so that such files still read correctly.
std::string ToUtf8(std::string_view text) {
  if (IsUtf8(text)) {
    return std::string(text);
  }
  static constexpr std::array<std::uint16_t, 32> kHighControls = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string out;
  out.reserve(text.size() * 2);
  // Only bytes 0x80 to 0x9F need the table, indexed from 0x80. The others equal their Unicode code
  // point, so 0xE4 becomes U+00E4. Characters from the table can take three bytes, so the reserved
  // size is an estimate, not a limit.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    AppendUtf8(out, (byte >= 0x80 && byte < 0xA0) ? kHighControls[byte - 0x80] : byte);
  }
  return out;
}

// At most `limit` characters of UTF-8 text.
std::string CutToCharacters(std::string text, std::size_t limit) {
  // The limit counts characters but resize takes bytes, hence the conversion; a plain byte cut
  // could split a multi-byte character.
  text.resize(Utf8Offset(text, limit));
  return text;
}

// Reads hexadecimal IDs separated by semicolons: "0407;0c07;" gives 0x0407 and 0x0c07. An item
// that is empty, too large or followed by other characters is skipped, and the rest are still
// read. A "0x" prefix is not accepted, because from_chars stops at the "x".
std::vector<unsigned> ReadLanguageIds(std::string_view text) {
  std::vector<unsigned> ids;
  while (!text.empty()) {
    const std::size_t end = text.find(';');
    const std::string_view item = Trim(text.substr(0, end), kBlank);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    unsigned id = 0;
    const auto [rest, error] = std::from_chars(item.data(), item.data() + item.size(), id, 16);
    if (!item.empty() && error == std::errc() && rest == item.data() + item.size()) {
      ids.push_back(id);
    }
  }
  return ids;
}

// Reads "key=value" lines up to the first blank line. The header is valid when every key of the
// table was seen, even with an empty value, and the version is above the minimum; a version equal
// to the minimum is refused. Keys must match in letter case, and a repeated key replaces the
// earlier value.
LanguageHeader ParseHeader(std::string_view bytes) {
  LanguageHeader header;
  std::string languageIds;
  struct HeaderKey {
    std::string_view key;
    std::string* value;
    bool limited = true;  // text fields hold at most 255 characters
    bool seen = false;
  };
  // The "=" is part of each key, so "language=" does not also match a "languagelocal=" line. The
  // entries point into header and languageIds, which must stay in place while lines are read. The
  // ID list is exempt from the length limit, so no ID is cut in half.
  HeaderKey keys[] = {{"language=", &header.language},
                      {"languagelocal=", &header.languageLocal},
                      {"translatorname=", &header.translatorName},
                      {"translatoremail=", &header.translatorEmail},
                      {"version=", &header.versionText},
                      {"languageid=", &languageIds, false}};
  ForEachLine(SkipByteOrderMark(bytes), [&](int, std::string_view line) {
    if (line.empty()) {
      return false;
    }
    for (HeaderKey& key : keys) {
      if (line.starts_with(key.key)) {
        // Each value is converted by itself, so one value in the Windows code page does not change
        // how the others are read.
        const std::string value = ToUtf8(line.substr(key.key.size()));
        *key.value = key.limited ? CutToCharacters(value, kLanguageHeaderValueMax) : value;
        key.seen = true;
      }
    }
    return true;
  });
  header.language = std::string(Trim(header.language, kBlank));
  // Dots are dropped before parsing, so "4.05" is compared as 405.
  std::string digits = header.versionText;
  std::erase(digits, '.');
  header.version = ParseLeadingLongDecimal(digits);
  header.languageIds = ReadLanguageIds(languageIds);
  header.valid = std::all_of(std::begin(keys), std::end(keys),
                             [](const HeaderKey& key) { return key.seen; }) &&
                 header.version > kLanguageMinimumVersion;
  return header;
}

// The text after "=" of an entry line: leading white space skipped, trailing blanks removed and
// each "\n" made a line break.
std::string EntryValue(std::string_view raw) {
  // Trimming comes before the replacement, so a "\n" written at either end survives as a line
  // break.
  raw = TrimEnd(TrimStart(raw, kCWhiteSpace), kBlank);
  std::string value;
  value.reserve(raw.size());
  // A backslash before anything but "n", or at the end of the text, is copied as it stands.
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
      value += '\n';
      ++i;
    } else {
      value += raw[i];
    }
  }
  return ToUtf8(value);
}

// Only the file's extension is lowered here, so the constant itself has to be in lower case.
bool HasExtensionLng(const std::filesystem::path& path) {
  return AsciiLower(path.extension().string()) == kLanguageFileExtension;
}

}  // namespace

// The whole ID must match: a file listing 0x0407 does not serve 0x0807, although both are German.
bool LanguageHeader::Serves(unsigned languageId) const {
  return std::find(languageIds.begin(), languageIds.end(), languageId) != languageIds.end();
}

// Failures do not reach the caller: an unreadable file or an exception gives a default-constructed
// header. The file name is filled in whenever the bytes could be read, even if the header turns
// out invalid.
LanguageHeader ReadLanguageHeader(const std::filesystem::path& path) {
  try {
    const std::optional<std::string> bytes = ReadBytes(path, kLanguageHeaderBytes);
    if (!bytes) {
      return {};
    }
    LanguageHeader header = ParseHeader(*bytes);
    header.fileName = path.filename().string();
    return header;
  } catch (...) {
    return {};
  }
}

// Sections are numbered by the order of their headings, not by the text in the brackets. Entries
// count once the skipped lines are over and the marker has been seen.
Language::Language(LanguageHeader header, std::filesystem::path path, std::string_view bytes)
    : m_header(std::move(header)), m_path(std::move(path)) {
  bool markerSeen = false;
  std::unordered_map<std::string, std::string>* section = nullptr;
  ForEachLine(SkipByteOrderMark(bytes), [&](int number, std::string_view line) {
    // Checked before the skip test, so a marker within the skipped lines counts too.
    markerSeen = markerSeen || ContainsMarker(line);
    if (number <= kLanguageSkippedLines || !markerSeen) {
      return true;
    }
    if (line.starts_with('[')) {
      // A bracketed line without the marker ends the reading of the file.
      if (!ContainsMarker(line)) {
        return false;
      }
      if (m_sections.size() < kMaxLanguageSections) {
        section = &m_sections.emplace_back();
      } else {
        // Without this reset, entries of a surplus section would overwrite those of the last one
        // kept.
        section = nullptr;
      }
      return true;
    }
    const std::size_t equals = line.find('=');
    // Ignores lines before the first heading, lines without "=" and lines with an empty key.
    if (section == nullptr || equals == std::string_view::npos || equals == 0) {
      return true;
    }
    // Splits at the first "=", so "12=a=b" stores "a=b" under "12". Keys are lowered here and
    // again in Entry; both must do the same for lookups to match. A repeated key keeps its last
    // text.
    const std::string key = AsciiLower(TrimEnd(line.substr(0, equals), kBlank));
    (*section)[key] = EntryValue(line.substr(equals + 1));
    return true;
  });
}

std::optional<std::string> Language::Entry(std::size_t section, std::string_view key) const {
  if (section >= m_sections.size()) {
    return std::nullopt;
  }
  const auto& entries = m_sections[section];
  const auto found = entries.find(AsciiLower(key));
  if (found == entries.end()) {
    return std::nullopt;
  }
  return found->second;
}

// The number is looked up in plain decimal form: 7 finds the key "7" but not "007".
std::optional<std::string> Language::Entry(std::size_t section, int key) const {
  return Entry(section, std::to_string(key));
}

// Returns null for a bad header, an oversized or unreadable file and any exception, so callers
// need to test just the pointer. The header goes first because it rejects other files after a
// small read.
std::shared_ptr<const Language> LoadLanguageFile(const std::filesystem::path& path) {
  try {
    LanguageHeader header = ReadLanguageHeader(path);
    if (!header.valid) {
      return nullptr;
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxLanguageFileBytes) {
      return nullptr;
    }
    const std::optional<std::string> bytes = ReadBytes(path, kMaxLanguageFileBytes);
    if (!bytes) {
      return nullptr;
    }
    return std::make_shared<const Language>(std::move(header), path, *bytes);
  } catch (...) {
    return nullptr;
  }
}

void TextService::SetLanguage(std::shared_ptr<const Language> language) {
  std::shared_ptr<const Language> previous;
  {
    std::lock_guard lock(m_mutex);
    previous = std::exchange(m_language, std::move(language));
  }
  // The old language is released outside the lock; a reader may still hold it.
}

std::shared_ptr<const Language> TextService::CurrentLanguage() const {
  std::lock_guard lock(m_mutex);
  return m_language;
}

bool TextService::LoadLanguage(const std::filesystem::path& path) {
  // The old language goes first, so a failed load leaves the German texts.
  SetLanguage(nullptr);
  // The file is read without holding the mutex; other threads asking for texts meanwhile are not
  // blocked and get the German ones.
  std::shared_ptr<const Language> language = LoadLanguageFile(path);
  const bool loaded = language != nullptr;
  SetLanguage(std::move(language));
  return loaded;
}

namespace {

// An entry that exists wins even when its text is empty; the German default covers a missing
// entry, a missing language and numbers below 1.
std::string TextFrom(const Language* language, int number, std::string_view germanDefault) {
  if (language != nullptr && number > 0) {
    if (std::optional<std::string> text = language->Entry(kLanguageTextSection, number)) {
      return std::move(*text);
    }
  }
  return std::string(germanDefault);
}

}  // namespace

std::string TextService::Text(int number) const {
  return Text(number, GermanText(number));
}

std::string TextService::Text(int number, std::string_view germanDefault) const {
  // This copy keeps the language alive while TextFrom works with the raw pointer.
  const std::shared_ptr<const Language> language = CurrentLanguage();
  return TextFrom(language.get(), number, germanDefault);
}

// The dialog number is used directly as the section index. There is no German fallback here: an
// empty result tells the caller that no translation exists.
std::optional<std::string> TextService::WindowText(int dialogNumber, int controlId) const {
  const std::shared_ptr<const Language> language = CurrentLanguage();
  if (language == nullptr || dialogNumber < 0) {
    return std::nullopt;
  }
  return language->Entry(static_cast<std::size_t>(dialogNumber), controlId);
}

// A translator's name in the header decides: name and e-mail then come from there, even if the
// e-mail is empty. Otherwise both are ordinary texts, each falling back to German on its own, and
// the form selects the support e-mail or the web site as contact.
TranslatorCredit TextService::Credit(CreditForm form) const {
  const std::shared_ptr<const Language> language = CurrentLanguage();
  if (language != nullptr && !language->Header().translatorName.empty()) {
    return {language->Header().translatorName, language->Header().translatorEmail};
  }
  const int contact = form == CreditForm::kStartUp ? kTextMakerSupportEmail : kTextMakerWebSite;
  return {TextFrom(language.get(), kTextMakerName, GermanText(kTextMakerName)),
          TextFrom(language.get(), contact, GermanText(contact))};
}

std::filesystem::path LanguageFolder(const std::filesystem::path& programFolder) {
  return programFolder / kLanguageFolderName;
}

// Paths are collected and sorted before any header is read. The order matters beyond display,
// since ChooseStartupLanguage takes the first file that serves the user's ID.
std::vector<std::pair<LanguageHeader, std::filesystem::path>> ReadLanguageHeaders(
    const std::filesystem::path& programFolder) {
  std::vector<std::pair<LanguageHeader, std::filesystem::path>> headers;
  try {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    std::filesystem::directory_iterator entry(LanguageFolder(programFolder), error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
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
      // The exact name breaks ties, so names differing only in letter case still get a fixed
      // order, which std::sort alone would not give.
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
  // The loop keeps the returned vector alive, so moving names and paths out of its elements is
  // valid.
  for (auto& [header, path] : ReadLanguageHeaders(programFolder)) {
    if (!header.languageLocal.empty()) {
      choices.push_back({std::move(header.languageLocal), std::move(path)});
    }
  }
  return choices;
}

// Returns -1 for an empty list only. With no language loaded, or one whose local name is not
// listed, the first row is selected.
int SelectedLanguageIndex(const std::vector<LanguageChoice>& choices, const TextService& texts) {
  if (choices.empty()) {
    return -1;
  }
  if (const auto language = texts.CurrentLanguage()) {
    for (std::size_t i = 0; i < choices.size(); ++i) {
      if (choices[i].displayName == language->Header().languageLocal) {
        return static_cast<int>(i);
      }
    }
  }
  return 0;
}

bool IsGermanLanguageId(unsigned languageId) {
  constexpr unsigned kPrimaryLanguageMask = 0x3ff;
  constexpr unsigned kGerman = 0x07;
  // The low ten bits hold the primary language and the rest the regional variant: 0x0c07 (Austria)
  // masks to 0x07, while 0x0409 masks to 0x09.
  return (languageId & kPrimaryLanguageMask) == kGerman;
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
    const std::string_view name =
        separator == std::string_view::npos ? storedChoice : storedChoice.substr(separator + 1);
    // An empty name or "." would lead to the language folder itself and ".." to its parent.
    if (!name.empty() && name != "." && name != "..") {
      const std::filesystem::path stored = LanguageFolder(programFolder) / std::string(name);
      std::error_code error;
      if (std::filesystem::exists(stored, error)) {
        loaded = texts.LoadLanguage(stored);
      }
    }
    // Also reached when the stored file exists but fails to load. An ID of 0 means the locale gave
    // none, so no file is searched for.
    if (!loaded && userLanguageId != 0) {
      for (const auto& [header, path] : ReadLanguageHeaders(programFolder)) {
        if (header.Serves(userLanguageId)) {
          loaded = texts.LoadLanguage(path);
          break;
        }
      }
    }
    // The built-in texts are German: a German user whom no file serves keeps them rather than
    // falling back to English.
    if (!loaded && !IsGermanLanguageId(userLanguageId)) {
      // The result is not needed: if this file fails to load too, the built-in German texts
      // remain.
      texts.LoadLanguage(LanguageFolder(programFolder) / kDefaultLanguageFileName);
    }
  } catch (...) {
    // Start-up goes on after an exception, with whichever language is set at that moment.
    log.WriteLog(kLogInitLanguage);
  }
  StartupLanguage result;
  if (const auto language = texts.CurrentLanguage()) {
    result.path = language->Path();
  }
  result.credit = texts.Credit(CreditForm::kStartUp);
  return result;
}

// A failed load does not bring the former language back: the German texts apply and the file name
// is left unset. The credit is read after the load, so it belongs to the texts now in use.
LanguageChange ChangeLanguage(TextService& texts, const std::filesystem::path& path) {
  LanguageChange change;
  change.loaded = texts.LoadLanguage(path);
  if (change.loaded) {
    change.fileName = path.filename().string();
  }
  change.credit = texts.Credit(CreditForm::kOptions);
  return change;
}

namespace {

// A row with an empty country answers locales that name no country and those whose country has no
// row. Lookups compare exactly, so languages must be written in lower case and countries in upper
// case.
struct LocaleLanguage {
  std::string_view language;  // ISO 639 code
  std::string_view country;   // ISO 3166 code; empty: the language's default
  unsigned id;
};

// Windows language identifiers of the locales users commonly run; a country not listed falls back
// to the language's own row.
constexpr LocaleLanguage kLocaleLanguages[] = {
    {"de", "", 0x0407},   {"de", "DE", 0x0407}, {"de", "CH", 0x0807}, {"de", "AT", 0x0c07},
    {"de", "LU", 0x1007}, {"de", "LI", 0x1407},

    {"en", "", 0x0409},   {"en", "US", 0x0409}, {"en", "GB", 0x0809}, {"en", "AU", 0x0c09},
    {"en", "CA", 0x1009}, {"en", "NZ", 0x1409}, {"en", "IE", 0x1809}, {"en", "ZA", 0x1c09},
    {"en", "JM", 0x2009}, {"en", "BZ", 0x2809}, {"en", "TT", 0x2c09}, {"en", "ZW", 0x3009},
    {"en", "PH", 0x3409}, {"en", "IN", 0x4009}, {"en", "MY", 0x4409}, {"en", "SG", 0x4809},

    {"fr", "", 0x040c},   {"fr", "FR", 0x040c}, {"fr", "BE", 0x080c}, {"fr", "CA", 0x0c0c},
    {"fr", "CH", 0x100c}, {"fr", "LU", 0x140c}, {"fr", "MC", 0x180c},

    {"es", "", 0x0c0a},   {"es", "ES", 0x0c0a}, {"es", "MX", 0x080a}, {"es", "AR", 0x2c0a},
    {"es", "CO", 0x240a}, {"es", "CL", 0x340a}, {"es", "US", 0x540a},

    {"it", "", 0x0410},   {"it", "IT", 0x0410}, {"it", "CH", 0x0810}, {"nl", "", 0x0413},
    {"nl", "NL", 0x0413}, {"nl", "BE", 0x0813}, {"pt", "", 0x0816},   {"pt", "PT", 0x0816},
    {"pt", "BR", 0x0416}, {"sv", "", 0x041d},   {"sv", "SE", 0x041d}, {"sv", "FI", 0x081d},
    {"da", "", 0x0406},   {"nb", "", 0x0414},   {"no", "", 0x0414},   {"nn", "", 0x0814},
    {"fi", "", 0x040b},   {"is", "", 0x040f},   {"pl", "", 0x0415},   {"cs", "", 0x0405},
    {"sk", "", 0x041b},   {"sl", "", 0x0424},   {"hu", "", 0x040e},   {"ro", "", 0x0418},
    {"bg", "", 0x0402},   {"hr", "", 0x041a},   {"el", "", 0x0408},   {"tr", "", 0x041f},
    {"ru", "", 0x0419},   {"uk", "", 0x0422},   {"be", "", 0x0423},   {"et", "", 0x0425},
    {"lv", "", 0x0426},   {"lt", "", 0x0427},   {"ca", "", 0x0403},   {"eu", "", 0x042d},
    {"gl", "", 0x0456},   {"ga", "", 0x083c},   {"mt", "", 0x043a},   {"lb", "", 0x046e},
    {"sq", "", 0x041c},   {"mk", "", 0x042f},   {"ja", "", 0x0411},   {"ko", "", 0x0412},
    {"zh", "", 0x0804},   {"zh", "CN", 0x0804}, {"zh", "TW", 0x0404}, {"zh", "HK", 0x0c04},
};

}  // namespace

// Maps "de_AT.UTF-8" to 0x0c07 through its own row, and "de_BE" to 0x0407 through the default row.
// A null name or an unlisted language such as "C" gives 0.
unsigned UserLanguageIdFromLocale(const char* localeName) {
  if (localeName == nullptr) {
    return 0;
  }
  // language[_COUNTRY][.codeset][@modifier]; the BCP 47 form with "-" is read the same way.
  std::string_view name(localeName);
  name = name.substr(0, name.find_first_of(".@"));
  const std::size_t separator = name.find_first_of("_-");
  const std::string language = AsciiLower(name.substr(0, separator));
  std::string country;
  if (separator != std::string_view::npos) {
    for (const char c : name.substr(separator + 1)) {
      country += AsciiUpper(c);
    }
  }
  unsigned fallback = 0;
  for (const auto& row : kLocaleLanguages) {
    if (row.language != language) {
      continue;
    }
    if (row.country == country) {
      return row.id;
    }
    if (row.country.empty()) {
      fallback = row.id;
    }
  }
  return fallback;
}

unsigned UserLanguageId() {
  // The first variable that is set and not empty decides, even if it yields 0: with LC_ALL set to
  // "C", a German LANG is not consulted.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      return UserLanguageIdFromLocale(value);
    }
  }
  return 0;
}

}  // namespace quillhaven
