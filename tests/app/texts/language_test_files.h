#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

// Small language files for the tests of the language service.
namespace quillhaven::test {

inline const std::filesystem::path kSourceRoot =
    std::filesystem::path(QH_FIXTURES_DIR) / ".." / "..";

// A program folder whose "languages" holds valid and broken language files.
inline std::filesystem::path ProgramFixture() {
  return Fixture("language/program");
}

// The English language file that ships with the program.
inline std::filesystem::path ShippedEnglish() {
  return kSourceRoot / "resources" / "languages" / "en-en.lng";
}

// The German language file that ships with the program, written from the English one.
inline std::filesystem::path ShippedGerman() {
  return kSourceRoot / "resources" / "languages" / "de-de.lng";
}

inline std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line + "\n";
  }
  return text;
}

// Six header lines and the empty line that ends the header: a body written after it starts at
// line 8.
inline std::vector<std::string> ValidHeader() {
  return {"language=Test",
          "languagelocal=Testisch",
          "translatorname=Tess Ter",
          "translatoremail=t@example.org",
          "version=1.1.29",
          "languageid=0407",
          ""};
}

inline std::vector<std::string> HeaderWithout(const std::string& key) {
  std::vector<std::string> lines;
  for (const auto& line : ValidHeader()) {
    if (!line.starts_with(key)) {
      lines.push_back(line);
    }
  }
  return lines;
}

inline std::filesystem::path WriteLanguage(const TempFolder& folder, const std::string& bytes,
                                           const char* name = "test.lng") {
  const std::filesystem::path path = folder / name;
  WriteFile(path, bytes);
  return path;
}

// A file with `count` sections; section i holds "section=i" plus the extra lines given for it.
inline std::string FileWithSections(int count, int extraSection, const std::string& extraLine) {
  std::vector<std::string> lines = ValidHeader();
  lines.push_back("");  // line 8, which never counts
  for (int i = 0; i < count; ++i) {
    lines.push_back("[quillhaven::section " + std::to_string(i) + "]");
    lines.push_back("section=" + std::to_string(i));
    if (i == extraSection) {
      lines.push_back(extraLine);
    }
  }
  return JoinLines(lines);
}

}  // namespace quillhaven::test
