/*
 * Turns typed settings such as flags, numbers, texts and byte blobs into key and value calls on a
 * backend, and back. The readers and writers go through Text, Bytes and their setters, so the
 * backend is the one state they share and every read asks it again. A second path needs no store
 * object: it works out the file's path, scans the file line by line for a key of the general
 * section and undoes the escaping itself.
 */
#include "app/settings/settings_store.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "app/settings/settings_store_keys.h"
#include "base/folders.h"
#include "base/text.h"

namespace quillhaven {

namespace {

// A settings file is a few dozen lines; a huge or endless one is not read to its end.
constexpr int kMaxLines = 10000;

// Cuts spaces and tabs only, so a carriage return has to be removed before the call. The result is
// a view into the caller's text and lives no longer than that text.
std::string_view TrimmedBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Appends one code point as one to four bytes: 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC. A
// value of 0x110000 or more lies beyond Unicode and appends nothing.
void AppendUtf8(std::string& out, unsigned long c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x110000) {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Undoes the store's writing of a text value: double quotes around text with blanks at its ends
// or with ";", "," or "=", backslash escapes for control characters, quotes and backslashes,
// "\x" with hex digits for other characters, and a doubled "@" at the start.
std::string UnescapedValue(std::string_view raw) {
  const std::string_view text = TrimmedBlanks(raw);
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    // An unescaped quote is dropped wherever it stands, so "a;b" in quotes gives a;b. An escaped
    // quote never gets here, because its backslash takes it along below.
    if (c == '"') {
      continue;
    }
    // A backslash that ends the text has nothing to escape and is kept as a character.
    if (c != '\\' || at + 1 >= text.size()) {
      out += c;
      continue;
    }
    const char escaped = text[++at];
    switch (escaped) {
      case 'a':
        out += '\a';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'v':
        out += '\v';
        break;
      case '0':
        out += '\0';
        break;
      case 'x': {
        unsigned long code = 0;
        std::size_t digits = 0;
        // Stops after six digits, so the code stays at or below 0xFFFFFF; a seventh hex digit is
        // read as ordinary text.
        while (at + 1 < text.size() && HexDigitValue(text[at + 1]) >= 0 && digits < 6) {
          code = code * 16 + static_cast<unsigned long>(HexDigitValue(text[++at]));
          ++digits;
        }
        AppendUtf8(out, code);
        break;
      }
      default:
        out += escaped;  // '"', '\\' and anything unknown stand for themselves
        break;
    }
  }
  // Checked on the finished text, so that "@@home" gives "@home" while a single leading "@" stays.
  if (out.rfind("@@", 0) == 0) {
    out.erase(0, 1);
  }
  return out;
}

namespace keys = settings_store;

std::string InGroup(std::string_view group, std::string_view key) {
  std::string name(group);
  name += '/';
  name += key;
  return name;
}

// A whole number with blanks around it and an optional sign, as the store's own reading takes
// one; nothing for anything else or a number beyond the range.
std::optional<int> WholeNumber(std::string_view text) {
  text = Trim(text, " \t\n\r\f\v");
  // std::from_chars takes a minus sign but no plus, so the plus is removed here. Without the check
  // that follows, "+-5" would then read as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') {
      return std::nullopt;
    }
  }
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "12" is a number, "12x" is not.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

// Takes ownership of the backend, which must not be null: the accessors use it without a check.
SettingsStore::SettingsStore(std::unique_ptr<SettingsBackend> backend)
    : m_backend(std::move(backend)) {}

// Nothing means that the backend has no value for the key, which callers tell apart from a stored
// empty text.
std::optional<std::string> SettingsStore::Text(std::string_view key) const {
  return m_backend->Read(key, StoredForm::kText);
}

// Unlike Text, gives an empty string for a missing value as well as for an empty one.
std::string SettingsStore::Bytes(std::string_view key) const {
  return m_backend->Read(key, StoredForm::kBytes).value_or(std::string());
}

// A flag is off when stored empty, "0" or "false" in any case, on for any other text.
bool SettingsStore::Flag(std::string_view key, bool missing) const {
  const std::optional<std::string> text = Text(key);
  if (!text) {
    return missing;
  }
  return !(text->empty() || *text == "0" || EqualsIgnoringAsciiCase(*text, "false"));
}

void SettingsStore::SetText(std::string_view key, std::string_view value) {
  m_backend->Write(key, value, StoredForm::kText);
}

void SettingsStore::SetBytes(std::string_view key, std::string_view value) {
  m_backend->Write(key, value, StoredForm::kBytes);
}

void SettingsStore::SetFlag(std::string_view key, bool value) {
  SetText(key, value ? "true" : "false");
}

void SettingsStore::SetNumber(std::string_view key, int value) {
  SetText(key, std::to_string(value));
}

std::string SettingsStore::Language() const {
  return Text(keys::kLanguage).value_or(std::string());
}

void SettingsStore::SetLanguage(std::string_view fileName) {
  SetText(keys::kLanguage, fileName);
}

bool SettingsStore::FirstStartDone() const {
  return Flag(keys::kFirstStartDone, false);
}

void SettingsStore::SetFirstStartDone() {
  SetFlag(keys::kFirstStartDone, true);
}

bool SettingsStore::LoadRemotePictures() const {
  // Only an explicit "false" keeps the pictures out: an empty or odd value loads them.
  const std::optional<std::string> text = Text(keys::kLoadRemotePictures);
  // Differs from Flag, which would also take "0" and the empty text as off. A missing key loads
  // the pictures too.
  return !(text && EqualsIgnoringAsciiCase(*text, "false"));
}

void SettingsStore::SetLoadRemotePictures(bool load) {
  SetFlag(keys::kLoadRemotePictures, load);
}

// Gives a count of at least 1 or nothing; a missing key, text that is no whole number, 0 and
// negative numbers all give nothing. Storing 0 therefore reads back as no choice.
std::optional<int> SettingsStore::RefreshJobs() const {
  const std::optional<std::string> text = Text(keys::kRefreshJobs);
  const std::optional<int> jobs = text ? WholeNumber(*text) : std::nullopt;
  if (!jobs || *jobs <= 0) {
    return std::nullopt;
  }
  return jobs;
}

void SettingsStore::SetRefreshJobs(int jobs) {
  SetNumber(keys::kRefreshJobs, jobs);
}

// With nothing stored, both byte texts are empty and the status bar counts as shown.
WindowLayout SettingsStore::Layout() const {
  return {Bytes(InGroup(keys::kWindowGroup, keys::kWindowGeometry)),
          Bytes(InGroup(keys::kWindowGroup, keys::kWindowState)),
          Flag(InGroup(keys::kWindowGroup, keys::kStatusBarShown), true)};
}

void SettingsStore::SetLayout(const WindowLayout& layout) {
  SetBytes(InGroup(keys::kWindowGroup, keys::kWindowGeometry), layout.geometry);
  SetBytes(InGroup(keys::kWindowGroup, keys::kWindowState), layout.state);
  SetFlag(InGroup(keys::kWindowGroup, keys::kStatusBarShown), layout.statusBarShown);
}

SavedColumnState SettingsStore::Columns() const {
  SavedColumnState columns;
  if (const std::optional<std::string> count =
          Text(InGroup(keys::kColumnGroup, keys::kColumnCount))) {
    // A stored count that is no whole number becomes 0, while a missing one leaves the default of
    // SavedColumnState.
    columns.count = WholeNumber(*count).value_or(0);
  }
  columns.order = Bytes(InGroup(keys::kColumnGroup, keys::kColumnOrder));
  columns.widths = Bytes(InGroup(keys::kColumnGroup, keys::kColumnWidth));
  columns.visible = Bytes(InGroup(keys::kColumnGroup, keys::kColumnVisible));
  return columns;
}

void SettingsStore::SetColumns(const SavedColumnState& columns) {
  // An unset count is written as 0, so it reads back as 0 and not as unset.
  SetNumber(InGroup(keys::kColumnGroup, keys::kColumnCount), columns.count.value_or(0));
  SetBytes(InGroup(keys::kColumnGroup, keys::kColumnOrder), columns.order);
  SetBytes(InGroup(keys::kColumnGroup, keys::kColumnWidth), columns.widths);
  SetBytes(InGroup(keys::kColumnGroup, keys::kColumnVisible), columns.visible);
}

std::filesystem::path SettingsStorePath() {
  const std::filesystem::path folder = SettingsFolder();
  // Without this check the file name alone would remain, a path relative to the current directory.
  if (folder.empty()) {
    return {};
  }
  return folder / (std::string(settings_store::kApplication) + settings_store::kFileExtension);
}

// Returns the first match in the general section, comparing the key exactly and as written in the
// file. A file that cannot be opened yields no lines and so gives nothing.
std::optional<std::string> ReadGeneralValue(const std::filesystem::path& file,
                                            std::string_view key) {
  std::ifstream in(file);
  const std::string generalHeader = std::string("[") + settings_store::kGeneralSection + "]";
  std::string line;
  bool inGeneral = false;
  for (int count = 0; count < kMaxLines && std::getline(in, line); ++count) {
    // std::getline leaves the "\r" of a Windows line ending, which would make the header
    // comparison fail and end up in the value.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    const std::string_view trimmed = TrimmedBlanks(line);
    if (!trimmed.empty() && trimmed.front() == '[') {
      // Any other section header switches matching off again, so an equal key in another section
      // is passed over.
      inGeneral = trimmed == generalHeader;
      continue;
    }
    const auto equals = trimmed.find('=');
    if (inGeneral && equals != std::string_view::npos &&
        TrimmedBlanks(trimmed.substr(0, equals)) == key) {
      // Splits at the first "=" only, so further ones stay in the value.
      return UnescapedValue(trimmed.substr(equals + 1));
    }
  }
  return std::nullopt;
}

// Reads the key that Language reads, but without a backend. No folder, no file and no stored
// choice all give the empty string.
std::string ReadStoredLanguageChoice() {
  const std::filesystem::path file = SettingsStorePath();
  if (file.empty()) {
    return {};
  }
  return ReadGeneralValue(file, settings_store::kLanguage).value_or(std::string());
}

}  // namespace quillhaven
