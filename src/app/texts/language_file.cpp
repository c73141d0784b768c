/*
 * Turns the bytes of a language file into a checked header and a list of sections, each a map from
 * lower-cased key to UTF-8 value. LoadLanguageFile reads the header first and gives up unless it
 * is valid, then reads the whole file and hands it to the Language constructor, which collects the
 * sections. Both passes go through ForEachLine, so they agree on what a line is. Sections are
 * known by position alone, counted from 0; the name in a section line is not kept. Once built, a
 * Language is only read, through Entry and Keys.
 */
#include "app/texts/language_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <iterator>
#include <system_error>
#include <utility>

#include "base/decimal_text.h"
#include "base/file_io.h"
#include "base/text.h"
#include "base/utf8.h"

namespace quillhaven {

namespace {

// Larger files are no language files; reading them whole would only waste memory.
constexpr std::uintmax_t kMaxLanguageFileBytes = std::uintmax_t{8} * 1024 * 1024;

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
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    // Stays at INT_MAX instead of overflowing, which is undefined for a signed int. The one caller
    // that uses the number only compares it with kLanguageSkippedLines.
    if (number < INT_MAX) {
      ++number;
    }
    if (!visit(number, Trim(line, kBlank))) {
      return;
    }
  }
}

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
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Outside the table's range a byte is its own code point: 0xE4 becomes U+00E4, two bytes in
    // UTF-8. The unsigned byte matters, since a plain char may be negative and would index before
    // the table.
    AppendUtf8(out, (byte >= 0x80 && byte < 0xA0) ? kHighControls[byte - 0x80] : byte);
  }
  return out;
}

// At most `limit` characters of UTF-8 text.
std::string CutToCharacters(std::string text, std::size_t limit) {
  text.resize(Utf8Offset(text, limit));
  return text;
}

std::vector<unsigned> ReadLanguageIds(std::string_view text) {
  std::vector<unsigned> ids;
  while (!text.empty()) {
    const std::size_t end = text.find(';');
    const std::string_view item = Trim(text.substr(0, end), kBlank);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    unsigned id = 0;
    // Hexadecimal digits only, without a prefix: from "0407;0x0C07;;0807" the first and last items
    // are kept, while "0x0C07" stops at the x and the empty item has no digits. A bad item is
    // skipped and the others still count.
    const auto [rest, error] = std::from_chars(item.data(), item.data() + item.size(), id, 16);
    if (!item.empty() && error == std::errc() && rest == item.data() + item.size()) {
      ids.push_back(id);
    }
  }
  return ids;
}

LanguageHeader ParseHeader(std::string_view bytes) {
  LanguageHeader header;
  std::string languageIds;
  struct HeaderKey {
    std::string_view key;
    std::string* value;
    bool limited = true;  // text fields hold at most 255 characters
    bool seen = false;
  };
  HeaderKey keys[] = {{"language=", &header.language},
                      {"languagelocal=", &header.languageLocal},
                      {"translatorname=", &header.translatorName},
                      {"translatoremail=", &header.translatorEmail},
                      {"version=", &header.versionText},
                      {"languageid=", &languageIds, false}};
  ForEachLine(SkipByteOrderMark(bytes), [&](int, std::string_view line) {
    // The first empty line ends the header, so a key below it counts as missing.
    if (line.empty()) {
      return false;
    }
    for (HeaderKey& key : keys) {
      // The "=" is part of the key, so "language=" does not match a "languagelocal=" line. The
      // comparison minds letter case, unlike that of entry keys; a repeated key overwrites the
      // earlier value.
      if (line.starts_with(key.key)) {
        // Converted before it is cut, because the cut counts characters of UTF-8 text.
        const std::string value = ToUtf8(line.substr(key.key.size()));
        *key.value = key.limited ? CutToCharacters(value, kLanguageHeaderValueMax) : value;
        key.seen = true;
      }
    }
    return true;
  });
  header.language = std::string(Trim(header.language, kBlank));
  std::string digits = header.versionText;
  // "1.0.3" becomes 103 and passes the check below; "1.0.2" becomes 102 and does not.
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
  raw = TrimEnd(TrimStart(raw, kCWhiteSpace), kBlank);
  std::string value;
  value.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // There is no way to escape the pair: "C:\new" turns into "C:", a line break and "ew". A
    // backslash before any other character, or at the end, stays as written.
    if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
      value += '\n';
      ++i;
    } else {
      value += raw[i];
    }
  }
  return ToUtf8(value);
}

}  // namespace

bool LanguageHeader::Serves(unsigned languageId) const {
  return std::find(languageIds.begin(), languageIds.end(), languageId) != languageIds.end();
}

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

Language::Language(LanguageHeader header, std::filesystem::path path, std::string_view bytes)
    : m_header(std::move(header)), m_path(std::move(path)) {
  bool markerSeen = false;
  std::unordered_map<std::string, std::string>* section = nullptr;
  ForEachLine(SkipByteOrderMark(bytes), [&](int number, std::string_view line) {
    markerSeen = markerSeen || ContainsMarker(line);
    if (number <= kLanguageSkippedLines || !markerSeen) {
      return true;
    }
    if (line.starts_with('[')) {
      // A section line without the marker ends the body; the sections read so far are kept.
      if (!ContainsMarker(line)) {
        return false;
      }
      if (m_sections.size() < kMaxLanguageSections) {
        // Growing the vector may move the earlier maps, so the pointer is taken anew for each
        // section and older ones are not kept.
        section = &m_sections.emplace_back();
      } else {
        // Entries of a surplus section are dropped instead of landing in the last one that was
        // stored.
        section = nullptr;
      }
      return true;
    }
    const std::size_t equals = line.find('=');
    if (section == nullptr || equals == std::string_view::npos || equals == 0) {
      return true;
    }
    // Entry lower-cases its key the same way, so both have to change together. Within a section
    // the last of several equal keys wins.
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

std::optional<std::string> Language::Entry(std::size_t section, int key) const {
  return Entry(section, std::to_string(key));
}

std::vector<std::string> Language::Keys(std::size_t section) const {
  std::vector<std::string> keys;
  if (section >= m_sections.size()) {
    return keys;
  }
  for (const auto& entry : m_sections[section]) {
    keys.push_back(entry.first);
  }
  // The map has no order of its own. The keys are sorted as text, so "10" comes before "2".
  std::sort(keys.begin(), keys.end());
  return keys;
}

std::shared_ptr<const Language> LoadLanguageFile(const std::filesystem::path& path) {
  try {
    // Checked on the front of the file alone, so a file of another kind is turned away before its
    // whole content is read.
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
    // Const and shared, so a lookup that holds the pointer can finish while TextService swaps in
    // another language.
    return std::make_shared<const Language>(std::move(header), path, *bytes);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace quillhaven
