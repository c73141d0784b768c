#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillhaven {

// Marks the body of a language file and every section line; compared in any letter case.
inline constexpr std::string_view kLanguageMarker = "quillhaven::";
inline constexpr std::size_t kLanguageHeaderBytes = 2000;
// Lines up to this one never hold texts; a file may use them for its header.
inline constexpr int kLanguageSkippedLines = 8;
inline constexpr std::size_t kMaxLanguageSections = 100;
// The header's version, dots removed, must be above this.
inline constexpr long long kLanguageMinimumVersion = 102;
inline constexpr std::size_t kLanguageHeaderValueMax = 255;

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
  // The keys of a section in lower case, sorted; none for a section the file does not have.
  std::vector<std::string> Keys(std::size_t section) const;

 private:
  LanguageHeader m_header;
  std::filesystem::path m_path;
  // Per section: lower-cased key -> value.
  std::vector<std::unordered_map<std::string, std::string>> m_sections;
};

// Reads a language file; nullptr when the file is not a valid language file or cannot be read.
// Never throws.
std::shared_ptr<const Language> LoadLanguageFile(const std::filesystem::path& path);

}  // namespace quillhaven
